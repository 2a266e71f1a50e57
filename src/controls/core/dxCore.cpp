/*
 * Implements the library's lowest layer: a repository that keeps product groups of resource
 * strings and a list of localizer listeners, the six-byte format signature at the head of a
 * library stream, ANSI/wide and variant-to-text conversions, and the first day of the week. A
 * product group is filled by its callback while it is being constructed, so registering it is
 * enough to populate it. The repository and the stored week start live in function-local statics.
 * The unit's start-up writes the week start, and its finalization frees the repository, which a
 * later call to ResourceStringsRepositoryInstance creates again.
 */
#include "controls/core/dxCore.h"

#include "platform/CodePages.h"

#include <cstring>
#include <optional>

using namespace platform;

namespace cx {

// ---- resource strings -----------------------------------------------------------------------

TdxProductResourceStrings::TdxProductResourceStrings(const QString& key, TdxAddResourceStringsProc fill)
    : m_key(key), m_fillProc(std::move(fill))
{
    // Sorting is switched on before the fill callback runs, so every entry the callback adds lands
    // in name order.
    m_entries.SetSorted(true);
    if (m_fillProc) m_fillProc(*this);
}

TdxProductResourceStrings::~TdxProductResourceStrings()
{
    // Drops the stored callback, releasing whatever it captured, before the members are destroyed.
    m_fillProc = nullptr;
}

void TdxProductResourceStrings::AddResourceString(const QString& name, const TResStringRec* resString)
{
    m_entries.AddObject(name, const_cast<TResStringRec*>(resString));
}

void TdxResourceStringsRepository::RegisterProduct(const QString& productKey, TdxAddResourceStringsProc fill)
{
    // There is no check for an existing key, so a duplicate is kept, and ProductIndex and
    // UnregisterProduct then find the earlier one.
    m_products.Add(std::make_unique<TdxProductResourceStrings>(productKey, std::move(fill)));
}

void TdxResourceStringsRepository::UnregisterProduct(const QString& productKey)
{
    const int index = ProductIndex(productKey);
    if (index >= 0) m_products.Delete(index);
}

int TdxResourceStringsRepository::ProductIndex(const QString& productKey) const
{
    // Searches linearly in registration order and returns -1 when no key matches exactly.
    for (int i = 0; i < m_products.Count(); ++i)
        if (m_products[i]->Key() == productKey) return i;
    return -1;
}

void TdxResourceStringsRepository::AddListener(IdxLocalizerListener* listener)
{
    // Null listeners and ones already in the list are skipped, so each listener is held only once.
    if (listener && m_listeners.IndexOf(listener) < 0) m_listeners.Add(listener);
}

void TdxResourceStringsRepository::RemoveListener(IdxLocalizerListener* listener)
{
    m_listeners.Remove(listener);
}

namespace {

std::unique_ptr<TdxResourceStringsRepository>& Repository()
{
    static std::unique_ptr<TdxResourceStringsRepository> repository;
    return repository;
}

struct WeekStart {
    bool Assigned = false;
    int Value = 0;
};

WeekStart& StoredWeekStart()
{
    static WeekStart start;
    return start;
}

}  // namespace

TdxResourceStringsRepository& ResourceStringsRepositoryInstance()
{
    auto& repository = Repository();
    // This also recreates the repository after the unit's finalization has reset it.
    if (!repository) repository = std::make_unique<TdxResourceStringsRepository>();
    return *repository;
}

// ---- streams --------------------------------------------------------------------------------

bool ReadFormatSignature(TStream& stream)
{
    constexpr int kLength = 6;
    // With fewer than six unread bytes, nothing is read and the position stays where it was.
    if (stream.Size() - stream.Position() < kLength) return false;
    char signature[kLength];
    stream.ReadBuffer(signature, kLength);
    if (std::memcmp(signature, dxUnicodeFormatSignature, kLength) == 0) return true;
    if (std::memcmp(signature, dxAnsiFormatSignature, kLength) == 0) return false;
    // When the bytes match neither signature, the stream steps back over the six bytes so the
    // caller reads the data from where it started.
    stream.Seek(-kLength, TSeekOrigin::soCurrent);
    return false;
}

void WriteAnsiFormatSignature(TStream& stream)
{
    stream.WriteBuffer(dxAnsiFormatSignature, 6);
}

TdxStream::TdxStream(TStream* inner) : m_inner(inner)
{
    if (!m_inner) throw EdxException("A library stream needs a stream to read");
    // The signature is read at construction, so afterwards the inner stream's position is past any
    // signature.
    m_wide = ReadFormatSignature(*m_inner);
}

// ---- text -----------------------------------------------------------------------------------

QString AnsiToWideText(const char* text, int codePage, int byteCount)
{
    if (!text || !IsCodePageSupported(codePage)) return {};
    // With an explicit count exactly that many bytes are taken, zeros included; only -1 stops at
    // the terminating zero.
    const qsizetype length = byteCount < 0 ? qsizetype(std::strlen(text)) : byteCount;
    return AnsiToWide(QByteArray(text, length), codePage);
}

QByteArray WideToAnsiText(const QString& text, int codePage, int charCount)
{
    if (text.isEmpty() || !IsCodePageSupported(codePage)) return {};
    // QString::left returns the whole text when charCount is larger than the text.
    return WideToAnsi(charCount < 0 ? text : text.left(charCount), codePage);
}

QByteArray WideTextToAnsi(const QString& text, int codePage)
{
    return WideToAnsiText(text, codePage, -1);
}

QString AnsiTextToString(const QByteArray& text, int)
{
    return AnsiToWide(text, CP_ACP);
}

QByteArray StringToAnsiText(const QString& text, int)
{
    return WideToAnsi(text, CP_ACP);
}

int CharsetCodePage(int charset)
{
    switch (charset) {
    case 128: return 932;   // Shift-JIS
    case 129: return 949;   // Hangul
    case 130: return 949;   // Johab
    case 134: return 936;   // GB2312
    case 136: return 950;   // Big5
    case 161: return 1253;  // Greek
    case 162: return 1254;  // Turkish
    case 177: return 1255;  // Hebrew
    case 178: return 1256;  // Arabic
    case 186: return 1257;  // Baltic
    case 204: return 1251;  // Russian
    case 222: return 874;   // Thai
    case 238: return 1250;  // Eastern Europe
    default: return 0;
    }
}

void ExchangeIntegers(int& a, int& b)
{
    std::swap(a, b);
}

bool CharInCharSet(char c, const TdxCharSet& set)
{
    // The cast through unsigned char maps bytes 128..255 to those indexes rather than to negative
    // ones. Example: 'A' (65) is bit 1 of word 2.
    const unsigned byte = static_cast<unsigned char>(c);
    return (set[byte / 32] >> (byte % 32)) & 1u;
}

bool CharInCharSet(QChar c, const TdxCharSet& set)
{
    // The range is checked before narrowing, so a character such as U+0141 is not mistaken for
    // byte 0x41.
    return c.unicode() < 256 && CharInCharSet(char(c.unicode()), set);
}

bool VariantHoldsText(const Variant& v)
{
    return VarIsStr(v) || (v.IsArray() && v.DimCount() == 1);
}

QByteArray VariantToAnsiText(const Variant& v)
{
    if (v.IsArray() && v.DimCount() == 1) {
        // One byte per element, whatever the elements' width.
        const std::vector<Variant>& items = v.Elements();
        QByteArray bytes(qsizetype(items.size()), '\0');
        for (std::size_t i = 0; i < items.size(); ++i)
            bytes[qsizetype(i)] = char(VarAsType(items[i], varByte).ToInt());
        return bytes;
    }
    if (VarIsStr(v)) return WideToAnsi(v.ToString(), CP_ACP);
    return WideToAnsi(VarAsType(v, varString).ToString(), CP_ACP);
}

QString VariantToWideText(const Variant& v)
{
    if (VarIsStr(v)) return v.ToString();
    // A non-string goes through its ANSI bytes and back, so an array of byte values is read as
    // text in the default code page.
    return AnsiToWide(VariantToAnsiText(v), CP_ACP);
}

// ---- locale ---------------------------------------------------------------------------------

QString LocaleInfoOrDefault(const QLocale& locale, int item, const QString& def)
{
    QString value;
    switch (item) {
    case LOCALE_SDECIMAL: value = locale.decimalPoint(); break;
    case LOCALE_STHOUSAND: value = locale.groupSeparator(); break;
    // Qt numbers Monday 1 to Sunday 7, and (d + 6) % 7 shifts that to 0 Monday ... 6 Sunday; for
    // example, Sunday 7 gives 6.
    case LOCALE_IFIRSTDAYOFWEEK: value = QString::number((int(locale.firstDayOfWeek()) + 6) % 7); break;
    default: break;
    }
    return value.isEmpty() ? def : value;
}

int FirstDayOfWeekFromLocaleValue(int localeValue)
{
    const int day = localeValue + 1;
    // Example: 0 (Monday) gives 1, and 6 (Sunday) gives 7, which wraps to 0.
    return day > 6 ? 0 : day;
}

int LocaleFirstDayOfWeek()
{
    // The format settings stand for the thread locale; they count from Sunday, the locale item
    // from Monday.
    const int localeValue = (FormatSettings().FirstDayOfWeek + 6) % 7;
    // Together with the step above, any value v in 0..6 comes back unchanged: 0 goes to 6 and then
    // to 0, and 3 goes to 2 and then to 3.
    return FirstDayOfWeekFromLocaleValue(localeValue);
}

int StartOfWeekDay()
{
    const WeekStart& start = StoredWeekStart();
    // While Assigned is false the stored Value is ignored, and the locale is read on every call.
    return start.Assigned ? start.Value : LocaleFirstDayOfWeek();
}

// ---- unit -----------------------------------------------------------------------------------

TUnitInitialization dxCoreUnit()
{
    // Start-up stores the locale's first day with Assigned false, so StartOfWeekDay keeps reading
    // the locale; finalization frees the repository.
    return {"dxCore",
            [] {
                // The version flags are a fixed profile; the first day is stored, not assigned.
                StoredWeekStart() = {false, LocaleFirstDayOfWeek()};
            },
            [] { Repository().reset(); }};
}

}  // namespace cx
