// The records carried in QEL payloads: nozzle status, display, totalizers, clock, factor and the
// finished fuelling with its identification. Decimal quantities travel as integers after scaling
// (money by 100, prices by 10^price decimals, litres by 10^litre decimals).
#pragma once

#include "qel/uQelClass.h"

#include "platform/DateUtils.h"

#include <cstdint>
#include <string>

namespace qel {

// Nozzle status, command S.
class TStatusBico {
public:
    // Never raises: a field that is not a number ends the reading, earlier fields keep their values.
    void Decode(const TQelPak& frame);
    // Pending count (4) + nozzle (2) + state letter + version text.
    std::string Encode() const;

    int32_t Nozzle = 0;
    char State = '\0';
    int32_t PendingCount = 0;
    int32_t ParseStatus = 0;
    std::string Version;
};

// Display of a pump, command D.
class TDisplay {
public:
    // "o" + nozzle (2) + litre decimals (1) + scaled litres (8) + amount x 100 (8).
    std::string Encode() const;

    int32_t Nozzle = 0;
    int32_t LitreDecimals = 0;
    long double Litres = 0;
    long double Amount = 0;
};

// Totalizers, command E. The request form is the nozzle alone; the reply form starts with "o",
// and a suffix "X" asks for the long litre totalizer.
class TEncerrante {
public:
    // Never raises.
    void Decode(const TQelPak& frame);
    // "o" + nozzle (2) + litre total x 100 (8, or 10 in the long format) + money total x 100 (8)
    // + scaled price (4) + price decimals (1).
    std::string Encode() const;

    int32_t Nozzle = 0;
    long double LitresTotal = 0;
    long double AmountTotal = 0;
    long double Price = 0;
    int32_t PriceDecimals = 0;
    int32_t ParseStatus = 0;
    bool LongFormat = false;
};

// Clock, commands H and T; the date-time travels as "ddmmyyhhnnss".
class TRelogio {
public:
    // Raises EConvertError for a reply payload that is no valid date and time; the date-time
    // then keeps its previous value.
    void Decode(const TQelPak& frame);
    std::string Encode() const;

    platform::TDateTime DateTime = 0;
    int32_t ParseStatus = 0;
};

// Factor of a pump, command G.
class TFator {
public:
    // Nozzle (2) + the factor in 11 places with 7 decimals and a "." whatever the locale.
    std::string Encode();

    int32_t Nozzle = 0;
    int32_t Status = 0;
    long double Factor = 0;
};

// Identification attached to a fuelling record.
class TIdentAbast {
public:
    TIdentAbast();
    void Clear();

    int32_t Nozzle;
    std::string CodeA;
    std::string Tag;
    int32_t Kind;
    std::string CodeB;
    int32_t Number;
    int32_t Extra;
    long double Quantity;
    int32_t Sequence;
    int32_t SpareInt;
    int32_t State;  // 1 or 2 choose the export layout
};

// A finished fuelling: the element of the fuelling table and of a pump's list of finished fuellings.
class TAbastecimento {
public:
    TAbastecimento();
    // Leaves Status, MillionsDigit and SpareValue1 as they are.
    void Clear();
    // The 91-character record text (97 with a duration), or "e" when Status is not "o".
    std::string Encode() const;
    // The duration in whole seconds.
    int64_t DurationSeconds() const;

    char Status = '\0';
    int32_t SlotIndex = 0;
    char State = ' ';  // "x" empty slot, "a" not yet read, "A" acknowledged
    int32_t Number = 0;
    int32_t Nozzle = 0;
    platform::TDateTime EndTime = 0;
    uint8_t PriceDecimals = 3;
    uint8_t LitreDecimals = 2;
    int32_t ExportId = 0;
    double Price = 0;
    double Litres = 0;
    double SpareValue1 = 0;
    double Amount = 0;
    double SpareValue2 = 0;
    double LitresTotal = 0;
    TIdentAbast Ident;
    bool SpareFlag = false;
    int32_t SpareInt = 0;
    double Duration = 0;  // days
    uint16_t MillionsDigit = 0;
};

}  // namespace qel
