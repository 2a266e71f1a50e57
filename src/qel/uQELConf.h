// The channel configuration of the simulated controller: six slots of four channels ("canais"),
// each with a mode, decimal places and two sides ("lados") of four nozzles ("bicos"). It is read
// and written one canal line at a time (commands U and C) and kept in "Zarizuzuz.Ini".
#pragma once

#include "platform/SysUtils.h"

#include <array>
#include <cstdint>
#include <string>

namespace qel {

inline constexpr const char* QelConfigFileName = "Zarizuzuz.Ini";

// A slot or canal outside the configuration, or a configuration file that cannot be read or written.
class EQelConfigError : public platform::Exception {
public:
    using Exception::Exception;
};

// A configuration file that is there but cannot be read: its owner must not write over it.
class EQelConfigReadError : public EQelConfigError {
public:
    using EQelConfigError::EQelConfigError;
};

// A fixed array numbered 1..N, as the configuration numbers its slots, canals, sides and nozzles.
template <typename T, int N>
class TNumbered {
public:
    static constexpr int Count = N;
    T& operator[](int number) { return m_items[Index(number)]; }
    const T& operator[](int number) const { return m_items[Index(number)]; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    static size_t Index(int number)
    {
        if (number < 1 || number > N)
            throw EQelConfigError("Número " + std::to_string(number) + " fora de 1.." + std::to_string(N));
        return static_cast<size_t>(number - 1);
    }
    std::array<T, N> m_items;
};

class TLado;
class TCanal;
class TSlot;

// The tree's nodes point at their owners, so none of them can be copied or moved.
struct TConfigNode {
    TConfigNode() = default;
    TConfigNode(const TConfigNode&) = delete;
    TConfigNode& operator=(const TConfigNode&) = delete;
};

class TBico : TConfigNode {
public:
    int32_t PumpNumber = 0;  // 0: no pump
    // 1..4; in canal mode "C" the first nozzle carries here the side text's second number.
    int32_t Position = 0;
    TLado* Lado = nullptr;
    char Status = 'P';
    std::array<long double, 4> Readings{};
};

class TLado : TConfigNode {
public:
    TLado();
    // Mode "A", side number 0, no pumps.
    void Clear();
    // Mode + four two-digit pump numbers; in canal mode "C": mode + pump and position of the first
    // nozzle + "0000".
    std::string ToText() const;
    // Numbers that are not numbers read as 0.
    void FromText(const std::string& text);

    int32_t Number = 0;
    char Mode = 'A';
    TNumbered<TBico, 4> Bicos;
    TCanal* Canal = nullptr;
};

class TCanal : TConfigNode {
public:
    TCanal();
    // 22 characters: sides in use, mode, price and litre decimals, two side texts.
    std::string ToText() const;
    // A text of 21 characters or fewer only sets ErrorCode to 21; otherwise the fields are read
    // until the first one that is not a number, and the mode decides how the sides are read.
    void FromText(const std::string& text);

    int32_t Number = 0;
    int32_t ErrorCode = 0;
    int32_t SidesInUse = 0;
    char Mode = 'x';
    uint8_t PriceDecimals = 3;
    uint8_t LitreDecimals = 3;
    TNumbered<TLado, 2> Lados;
    TSlot* Slot = nullptr;
};

class TSlot : TConfigNode {
public:
    TSlot();

    int32_t Number = 0;
    TNumbered<TCanal, 4> Canais;
};

class TQelConfig : TConfigNode {
public:
    TQelConfig();

    // Slot digit + canal digit + canal text; raises EQelConfigError outside slots 1..6, canals 1..4.
    std::string CanalLine(int slot, int canal) const;
    // Applies "o" + slot digit + canal digit + canal text. A text without the "o" or whose slot or
    // canal is not a digit changes nothing; a slot or canal outside the tree raises EQelConfigError.
    void ApplyCanalLine(const std::string& text);
    // A missing or empty file changes nothing. Raises EQelConfigReadError, changing nothing, when the
    // file is there but cannot be read or its first line is not "TQelConfig" (after a UTF-8
    // byte-order mark, which is skipped), and EQelConfigError naming every line that does not start
    // with a slot and canal digit of the tree once the others are loaded.
    void LoadFromFile(const std::string& fileName);
    // Writes the file whole (CR LF lines) or, on failure, leaves the old one and raises EQelConfigError.
    void SaveToFile(const std::string& fileName) const;

    TNumbered<TSlot, 6> Slots;
};

}  // namespace qel
