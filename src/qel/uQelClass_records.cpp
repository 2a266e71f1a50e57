/*
 * Turns QEL frame payloads into record fields and back. Each Decode starts from a TQelPak already
 * parsed by TQelPak::Decode, copies its Status into ParseStatus, checks the command letter and
 * reads fixed-width fields. Each Encode writes the same layout as zero-padded numbers. Positions
 * passed to FieldToInt count from 1, as TStatusBico shows by reading p[6] right after the
 * two-digit field at 5. Decimal values travel as integers scaled by a power of ten whose exponent
 * is either fixed or sent alongside.
 */
#include "qel/uQelClass_records.h"

#include "qel/QelFields.h"
#include "qel/uKweUtils.h"
#include "qel/ZimTextUtils.h"

#include "platform/SysUtils.h"

namespace qel {

using platform::EConvertError;

namespace {

std::string NumberField(int width, long double value) { return ZeroPadNumber(width, 0, value); }

// A decimal quantity sent as an integer: value x 10^decimals, rounded half away from zero.
std::string ScaledField(int width, long double value, int decimals)
{
    // Litres of 12.34 with 2 decimals go out as 1234 in the given width.
    return NumberField(width, value * PowerOfTen(decimals));
}

// Upper-casing first makes "s" match "S".
bool IsCommand(const TQelPak& frame, const char* letter) { return platform::UpperCase(frame.Command) == letter; }

// The year of a two-digit year in the hundred years that start fifty years before today.
int ExpandTwoDigitYear(int twoDigits)
{
    const int base = platform::DecodeDate(platform::Now()).Year - 50;
    int year = base / 100 * 100 + twoDigits;
    // With a base of 1974, 80 gives 1980, while 30 gives 1930, which is below the base and so
    // becomes 2030.
    if (year < base) year += 100;
    return year;
}

}  // namespace

// ---- TStatusBico

void TStatusBico::Decode(const TQelPak& frame)
{
    ParseStatus = frame.Status;
    // This is set after Status is copied, so a frame that is both malformed and of another command
    // reports the other command.
    if (!IsCommand(frame, "S")) ParseStatus = FrameOtherCommand;
    if (ParseStatus != FrameValid) return;
    const std::string& p = frame.Payload;
    try {
        // A two-character payload carries only the nozzle; the other fields keep their values.
        if (p.size() == 2) {
            Nozzle = FieldToInt(p, 1, 2);
            return;
        }
        // The layout is pending count at 1..4, nozzle at 5..6, the state character at 7 and
        // version text after it.
        PendingCount = FieldToInt(p, 1, 4);
        Nozzle = FieldToInt(p, 5, 2);
        if (p.size() >= 7) State = p[6];
        if (p.size() > 7) Version = p.substr(7);
    } catch (const EConvertError&) {
        // The host's own status layout is informative only: what was read stays.
    }
}

std::string TStatusBico::Encode() const
{
    return NumberField(4, PendingCount) + NumberField(2, Nozzle) + std::string(1, State) + Version;
}

// ---- TDisplay

std::string TDisplay::Encode() const
{
    return "o" + NumberField(2, Nozzle) + NumberField(1, LitreDecimals) + ScaledField(8, Litres, LitreDecimals) +
           ScaledField(8, Amount, 2);
}

// ---- TEncerrante

void TEncerrante::Decode(const TQelPak& frame)
{
    LitresTotal = 0;
    AmountTotal = 0;
    Price = 0;
    ParseStatus = frame.Status;
    // This is checked after the totals are zeroed, so a bad frame leaves them at 0.
    if (ParseStatus > 0) return;
    const std::string& p = frame.Payload;
    const bool isE = IsCommand(frame, "E");
    // An E with a two-character payload and no suffix asks for one nozzle's totals.
    if (isE && frame.Suffix.empty() && p.size() == 2) {
        Nozzle = platform::StrToIntDef(p, Nozzle);  // a nozzle that is no number stays as it was
        return;
    }
    if (p.empty()) {
        ParseStatus = FrameOtherCommand;
        return;
    }
    // A payload not starting with 'o' leaves ParseStatus valid and the totals at zero.
    if (p[0] != 'o') return;
    const bool shortForm = isE && frame.Suffix.empty();
    const bool longForm = isE && platform::UpperCase(frame.Suffix) == "X";
    if (!shortForm && !longForm) {
        ParseStatus = FrameOtherCommand;
        return;
    }
    // In the short form the nozzle is at 2-3, litres at 4-11, amount at 12-19, price at 20-23 and
    // the decimals digit at 24; the long form's two extra litre digits shift the rest by two.
    const int litreDigits = longForm ? 10 : 8;
    const int amountPos = 4 + litreDigits;
    const int pricePos = amountPos + 8;
    try {
        Nozzle = FieldToInt(p, 2, 2);
        LitresTotal = static_cast<long double>(FieldToInt64(p, 4, litreDigits)) / 100;
        AmountTotal = static_cast<long double>(FieldToInt64(p, amountPos, 8)) / 100;
        // The decimals are read before the price because they set its divisor: "5899" with 3
        // decimals is 5.899.
        PriceDecimals = FieldToInt(p, pricePos + 4, 1);
        Price = static_cast<long double>(FieldToInt64(p, pricePos, 4)) / PowerOfTen(PriceDecimals);
        LongFormat = longForm;
    } catch (const EConvertError&) {
        // Fields read before the failure keep their new values; LongFormat is set only when every
        // read succeeds.
        PriceDecimals = 3;
    }
}

std::string TEncerrante::Encode() const
{
    // This writes the same layout the decoder reads, with LongFormat choosing the 10-digit litres
    // field.
    return "o" + NumberField(2, Nozzle) + ScaledField(LongFormat ? 10 : 8, LitresTotal, 2) +
           ScaledField(8, AmountTotal, 2) + ScaledField(4, Price, PriceDecimals) + NumberField(1, PriceDecimals);
}

// ---- TRelogio

void TRelogio::Decode(const TQelPak& frame)
{
    ParseStatus = frame.Status;
    if (!IsCommand(frame, "H") && !IsCommand(frame, "T")) ParseStatus = FrameOtherCommand;
    const std::string& p = frame.Payload;
    // Unlike the other decoders there is no try here, so a field FieldToInt cannot read is not
    // caught in this method.
    if (ParseStatus > 0 || p.empty() || p[0] != 'o') return;
    const int day = FieldToInt(p, 2, 2);
    const int month = FieldToInt(p, 4, 2);
    const int year = ExpandTwoDigitYear(FieldToInt(p, 6, 2));
    const int hour = FieldToInt(p, 8, 2);
    const int minute = FieldToInt(p, 10, 2);
    const int second = FieldToInt(p, 12, 2);
    // Day, month, two-digit year, hour, minute and second follow the 'o', two digits each from
    // position 2.
    DateTime = platform::EncodeDate(year, month, day) + platform::EncodeTime(hour, minute, second, 0);
}

// This is written without the leading 'o' that the decoder expects.
std::string TRelogio::Encode() const { return platform::FormatDateTime("ddmmyyhhnnss", DateTime); }

// ---- TFator

std::string TFator::Encode()
{
    Status = 0;
    // The factor has 7 decimals in 11 characters; a comma from the number formatting is replaced
    // by a dot.
    return NumberField(2, Nozzle) + platform::StringReplaceAll(ZeroPadNumber(11, 7, Factor), ",", ".");
}

// ---- TIdentAbast

TIdentAbast::TIdentAbast() : Nozzle(0) { Clear(); }

void TIdentAbast::Clear()
{
    // The text fields are reset to eight spaces each.
    CodeA = Spaces(8);
    Tag = Spaces(8);
    CodeB = Spaces(8);
    Kind = 0;
    Number = 0;
    Extra = 0;
    Quantity = 0;
    Sequence = 0;
    SpareInt = 0;
    State = 0;
}

// ---- TAbastecimento

TAbastecimento::TAbastecimento() { Clear(); }

void TAbastecimento::Clear()
{
    SlotIndex = 0;
    State = ' ';
    Number = 0;
    Nozzle = 0;
    EndTime = 0;
    // The defaults are 3 price decimals and 2 litre decimals.
    PriceDecimals = 3;
    LitreDecimals = 2;
    ExportId = 0;
    Price = 0;
    Litres = 0;
    Amount = 0;
    SpareValue2 = 0;
    LitresTotal = 0;
    SpareInt = 0;
    Duration = 0;
    Ident.Clear();
}

int64_t TAbastecimento::DurationSeconds() const
{
    // Cut after the ninth-decimal step: a duration of exactly 90 s is 89.99999999999999 s in
    // binary and must still count as 90.
    return TruncateAfterRounding(Duration * 86400.0L);
}

std::string TAbastecimento::Encode() const
{
    // Any Status other than 'o' encodes as "e" alone.
    if (Status != 'o') return "e";
    std::string text = "o" + NumberField(4, SlotIndex) + std::string(1, State) + NumberField(4, Number) +
                       NumberField(2, Nozzle) + platform::FormatDateTime("hhnnssddmmyy", EndTime) +
                       platform::IntToStr(PriceDecimals) + platform::IntToStr(LitreDecimals) +
                       ScaledField(4, Price, PriceDecimals) + ScaledField(8, Litres, LitreDecimals) +
                       ScaledField(8, Amount, 2) + ScaledField(8, LitresTotal, 2) + PadLeftTo(Ident.CodeA, 8, "0") +
                       PadLeftTo(Ident.Tag, 8, "0") + NumberField(1, Ident.Kind) + PadRightTo(Ident.CodeB, 8, " ") +
                       NumberField(8, Ident.Number) + NumberField(4, Ident.Sequence);
    // Duration is in days; 90 s comes out as hex "005A" after the two-digit MillionsDigit field.
    if (Duration > 0) text += NumberField(2, MillionsDigit) + platform::IntToHex(DurationSeconds(), 4);
    return text;
}

}  // namespace qel
