// The lowest layer of the control library: the resource-string repository, the library stream
// with its format signatures, the platform version flags, ANSI/wide text and variant-to-text
// conversions, the locale's first day of the week and EdxException.
#pragma once

#include "platform/Classes.h"
#include "platform/UnitInit.h"
#include "platform/Variants.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cx {

// The base of the library's own exceptions.
class EdxException : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// ---- platform version flags -----------------------------------------------------------------

struct TdxPlatformVersion {
    int PlatformId = 0;  // 1 the 9x family, 2 the NT family
    int Major = 0;
    int Minor = 0;
    bool Wow64 = false;  // a 32-bit process on a 64-bit system
};

struct TdxPlatformFlags {
    bool IsPlatform9x, IsPlatform95, IsPlatform98, IsPlatformMe;
    bool IsPlatformNT, IsPlatform2000, IsPlatform2000OrLater, IsPlatformXP, IsPlatformXPOrLater;
    bool IsPlatform2000OrXP, IsPlatformVista, IsPlatformVistaOrLater, IsPlatform7, IsPlatformWow64;
};

constexpr TdxPlatformFlags ComputePlatformFlags(const TdxPlatformVersion& v)
{
    const bool is9x = v.PlatformId == 1, nt = v.PlatformId == 2;
    const bool w2000 = nt && v.Major == 5 && v.Minor == 0;
    const bool xp = nt && v.Major == 5 && v.Minor > 0;
    return {is9x,
            is9x && v.Minor == 0,
            is9x && v.Minor == 10,
            is9x && v.Minor == 90,
            nt,
            w2000,
            nt && v.Major >= 5,
            xp,
            nt && v.Major >= 5 && !w2000,
            w2000 || xp,
            nt && v.Major == 6,
            nt && v.Major >= 6,
            nt && v.Major == 6 && v.Minor == 1,
            v.Wow64};
}

// This system runs as one fixed profile: a current NT-family system, a native 64-bit process.
constexpr TdxPlatformVersion kLinuxPlatformVersion{2, 10, 0, false};
inline constexpr TdxPlatformFlags PlatformFlags = ComputePlatformFlags(kLinuxPlatformVersion);
inline constexpr bool IsPlatform9x = PlatformFlags.IsPlatform9x;
inline constexpr bool IsPlatform95 = PlatformFlags.IsPlatform95;
inline constexpr bool IsPlatform98 = PlatformFlags.IsPlatform98;
inline constexpr bool IsPlatformMe = PlatformFlags.IsPlatformMe;
inline constexpr bool IsPlatformNT = PlatformFlags.IsPlatformNT;
inline constexpr bool IsPlatform2000 = PlatformFlags.IsPlatform2000;
inline constexpr bool IsPlatform2000OrLater = PlatformFlags.IsPlatform2000OrLater;
inline constexpr bool IsPlatformXP = PlatformFlags.IsPlatformXP;
inline constexpr bool IsPlatformXPOrLater = PlatformFlags.IsPlatformXPOrLater;
inline constexpr bool IsPlatform2000OrXP = PlatformFlags.IsPlatform2000OrXP;
inline constexpr bool IsPlatformVista = PlatformFlags.IsPlatformVista;
inline constexpr bool IsPlatformVistaOrLater = PlatformFlags.IsPlatformVistaOrLater;
inline constexpr bool IsPlatform7 = PlatformFlags.IsPlatform7;
inline constexpr bool IsPlatformWow64 = PlatformFlags.IsPlatformWow64;

// ---- resource strings -----------------------------------------------------------------------

// A resource string: its identifier and its own (English) text. Its address identifies it.
struct TResStringRec {
    const char* Identifier;
    const char* Text;
};

// Defines a resource string named like its identifier.
#define CX_RESOURCE_STRING(name, text) inline constexpr ::cx::TResStringRec name{#name, text}

class TdxProductResourceStrings;
using TdxAddResourceStringsProc = std::function<void(TdxProductResourceStrings& product)>;

// The strings of one product group, sorted by name, each with its resource string as object.
class TdxProductResourceStrings : public platform::TObject {
public:
    using TClass = platform::TClassWithCreate<platform::TObject::TClass,
                                              std::unique_ptr<TdxProductResourceStrings>(const QString&, TdxAddResourceStringsProc)>;
    PLATFORM_CLASS(TdxProductResourceStrings, platform::TObject)

public:
    // Calls the fill procedure at once.
    TdxProductResourceStrings(const QString& key, TdxAddResourceStringsProc fill);
    ~TdxProductResourceStrings() override;

    const QString& Key() const { return m_key; }
    const platform::TStringList& StringEntries() const { return m_entries; }
    void AddResourceString(const QString& name, const TResStringRec* resString);

private:
    QString m_key;
    platform::TStringList m_entries;
    TdxAddResourceStringsProc m_fillProc;
};

// A listener of the repository (a localizer); the repository only keeps the list.
class IdxLocalizerListener {
public:
    virtual ~IdxLocalizerListener() = default;
    virtual void TranslationChanged() = 0;
};

class TdxResourceStringsRepository : public platform::TObject {
    PLATFORM_CLASS(TdxResourceStringsRepository, platform::TObject)
public:
    void RegisterProduct(const QString& productKey, TdxAddResourceStringsProc fill);
    // Removes the first product with exactly this key; nothing when there is none.
    void UnregisterProduct(const QString& productKey);
    int ProductIndex(const QString& productKey) const;
    int ProductCount() const { return m_products.Count(); }
    TdxProductResourceStrings* ProductAt(int index) const { return m_products[index]; }

    void AddListener(IdxLocalizerListener* listener);
    void RemoveListener(IdxLocalizerListener* listener);
    int ListenerCount() const { return m_listeners.Count(); }

private:
    platform::TObjectList<TdxProductResourceStrings> m_products;
    platform::TList<IdxLocalizerListener> m_listeners;
};

// Created on first call; the unit's finalization frees it.
TdxResourceStringsRepository& ResourceStringsRepositoryInstance();

// ---- streams --------------------------------------------------------------------------------

// Six-byte signatures at the head of a library stream.
inline constexpr char dxAnsiFormatSignature[] = "DXAFMT";
inline constexpr char dxUnicodeFormatSignature[] = "DXUFMT";

// True after a wide signature. An ANSI signature is consumed too; anything else (or fewer than
// six bytes left) leaves the position where it was: the data is an unsigned stream.
bool ReadFormatSignature(platform::TStream& stream);
void WriteAnsiFormatSignature(platform::TStream& stream);

// Wraps a stream it does not own, having read its signature; everything else forwards.
class TdxStream : public platform::TStream {
public:
    // Create(inner) is CreateOnStream.
    using TClass = platform::TClassWithCreate<platform::TStream::TClass, std::unique_ptr<TdxStream>(platform::TStream*)>;
    PLATFORM_CLASS(TdxStream, platform::TStream)

public:
    explicit TdxStream(platform::TStream* inner);  // CreateOnStream
    bool HasWideSignature() const { return m_wide; }
    platform::TStream* InnerStream() const { return m_inner; }

    std::int64_t Read(void* buffer, std::int64_t count) override { return m_inner->Read(buffer, count); }
    std::int64_t Write(const void* buffer, std::int64_t count) override { return m_inner->Write(buffer, count); }
    std::int64_t Seek(std::int64_t offset, platform::TSeekOrigin origin) override { return m_inner->Seek(offset, origin); }
    std::int64_t Size() const override { return m_inner->Size(); }
    void SetSize(std::int64_t size) override { m_inner->SetSize(size); }

private:
    platform::TStream* m_inner;
    bool m_wide = false;
};

// ---- text -----------------------------------------------------------------------------------

// byteCount -1: up to the terminating zero. nullptr or a code page this system lacks gives "".
QString AnsiToWideText(const char* text, int codePage, int byteCount = -1);
// charCount -1: the whole text. A code page this system lacks gives an empty result.
QByteArray WideToAnsiText(const QString& text, int codePage, int charCount = -1);
QByteArray WideTextToAnsi(const QString& text, int codePage);
// Copies in the default ANSI code page (UTF-8); the code page given is not used.
QString AnsiTextToString(const QByteArray& text, int codePage);
QByteArray StringToAnsiText(const QString& text, int codePage);

// The code page of a font character set; 0 (the default ANSI code page) for the others.
int CharsetCodePage(int charset);

void ExchangeIntegers(int& a, int& b);

// 256 bits: character c is bit c mod 32 of word c div 32.
using TdxCharSet = std::array<std::uint32_t, 8>;
bool CharInCharSet(char c, const TdxCharSet& set);
bool CharInCharSet(QChar c, const TdxCharSet& set);  // characters above 255 are never members

// A string, or a one-dimensional array.
bool VariantHoldsText(const platform::Variant& v);
// A one-dimensional array gives one byte per element (a byte value each, else
// EVariantOverflowError / EVariantTypeCastError); a string its text in the default ANSI code
// page; anything else the variant's string conversion.
QByteArray VariantToAnsiText(const platform::Variant& v);
inline QByteArray VariantToText(const platform::Variant& v) { return VariantToAnsiText(v); }
QString VariantToWideText(const platform::Variant& v);

// ---- locale ---------------------------------------------------------------------------------

constexpr int LOCALE_SDECIMAL = 0x000E;
constexpr int LOCALE_STHOUSAND = 0x000F;
constexpr int LOCALE_IFIRSTDAYOFWEEK = 0x100C;  // "0" Monday ... "6" Sunday

// The locale's text for an item, or the default when it has none.
QString LocaleInfoOrDefault(const QLocale& locale, int item, const QString& def);
// A locale's first-day value (0 Monday ... 6 Sunday) in the library's numbering (0 Sunday).
int FirstDayOfWeekFromLocaleValue(int localeValue);
// The first day of the format settings' locale, 0 = Sunday ... 6 = Saturday.
int LocaleFirstDayOfWeek();
// An assigned first day when there is one, else LocaleFirstDayOfWeek read anew.
int StartOfWeekDay();

// Assertions of the library are not shown anywhere.
inline void CheckAssertion(bool, const char*) {}

// Start-up: stores the locale's first day of the week; finalization frees the repository.
platform::TUnitInitialization dxCoreUnit();

}  // namespace cx
