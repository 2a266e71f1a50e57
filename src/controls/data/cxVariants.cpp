/*
 * Compares and classifies variants, builds one-dimensional variant arrays, and reads and writes
 * variants and their primitive parts on streams. WriteStreamVariant stores each value as a
 * one-byte code followed by its data. Integers and list counts take the smallest of 1, 2, 4 or 8
 * bytes, and a list is written as its code, its count, then its items. ReadStreamVariant reads the
 * same layout back through ReadVariant and ReadList, which limit nesting and check counts against
 * the stream. Doubles travel as 10-byte extended values, and the writer and the reader share one
 * date range test.
 */
#include "controls/data/cxVariants.h"

#include "controls/core/cxClasses.h"
#include "controls/data/cxCalendarTables.h"
#include "controls/data/cxDataConsts.h"

#include "platform/CodePages.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace cx {

using namespace platform;

// ---- ordering and equality ----------------------------------------------------------------------

int CompareScalarVariants(const Variant& a, const Variant& b)
{
    // Empty sorts before everything, Null included, and two empties are equal.
    if (a.IsEmpty()) return b.IsEmpty() ? 0 : -1;
    if (b.IsEmpty()) return 1;
    try {
        const TVariantRelationship r = VarCompareValue(a, b);
        if (r == TVariantRelationship::vrEqual) return 0;
        // A Null that VarCompareValue does not report as equal sorts first, whatever relationship
        // was reported.
        if (a.IsNull()) return -1;
        if (b.IsNull()) return 1;
        return r == TVariantRelationship::vrLessThan ? -1 : 1;
    } catch (const EVariantError&) {
        return -1;  // values that cannot be compared never count as equal
    }
}

int CompareVariantArrays(const Variant& a, const Variant& b)
{
    const bool aArray = a.IsArray(), bArray = b.IsArray();
    if (!aArray || !bArray) {
        // An array sorts after any scalar.
        if (aArray) return 1;
        if (bArray) return -1;
        return CompareScalarVariants(a, b);
    }
    const std::vector<Variant>& x = a.Elements();
    const std::vector<Variant>& y = b.Elements();
    // Arrays of different length are ordered by length alone, and the result is the size
    // difference, not just -1 or 1. For 3 against 5 elements it is -2, so callers must test only
    // the sign.
    if (x.size() != y.size()) return int(x.size()) - int(y.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        if (const int r = CompareVariants(x[i], y[i])) return r;
    return 0;
}

int CompareVariants(const Variant& a, const Variant& b)
{
    if (a.IsArray() || b.IsArray()) return CompareVariantArrays(a, b);
    return CompareScalarVariants(a, b);
}

bool VariantsMatchExactly(const Variant& a, const Variant& b)
{
    // Only when neither side is Null and at least one is Boolean are both converted to strings and
    // the texts compared. A Boolean therefore matches text equal to its string form, and a failed
    // conversion counts as no match.
    if (a.IsNull() || b.IsNull() || (a.VarType() != varBoolean && b.VarType() != varBoolean))
        return VariantsEqual(a, b);
    try {
        return VarAsType(a, varString) == VarAsType(b, varString);
    } catch (const EVariantError&) {
        return false;
    }
}

bool IsDateVarType(TVarType kind) { return kind == varDate || kind == varSQLTimeStamp; }

bool IsDateVariant(const Variant& v) { return IsDateVarType(v.VarType()); }

bool IsNumberVariant(const Variant& v) { return VarIsNumeric(v) || v.VarType() == varFMTBcd; }

bool IsCurrencyVarType(TVarType kind) { return kind == varCurrency || kind == varFMTBcd; }

// Only string variants are tested for empty text; a non-string value that is not Null gives false.
bool IsNullOrEmptyText(const Variant& v) { return v.IsNull() || (VarIsStr(v) && v.ToString().isEmpty()); }

// ---- arrays -------------------------------------------------------------------------------------------

Variant MakeVariantPair(const Variant& a, const Variant& b) { return VarArrayOf({a, b}); }

Variant MakeVariantList(const Variant& a) { return VarArrayOf({a}); }

// Copies the elements and rebuilds the whole array, so appending n items one at a time takes time
// quadratic in n.
void AppendVariantToList(Variant& list, const Variant& a)
{
    std::vector<Variant> items = list.Elements();
    items.push_back(a);
    list = VarArrayOf(items);
}

// ---- stream primitives --------------------------------------------------------------------------------

namespace {

// The exception texts come from the localized resource strings.
[[noreturn]] void DataReadError() { throw EReadError(LoadLocalizedString(cxSDataReadError).toStdString()); }
[[noreturn]] void DataWriteError() { throw EWriteError(LoadLocalizedString(cxSDataWriteError).toStdString()); }

QString AnsiBytesToText(const QByteArray& bytes) { return AnsiTextToString(bytes, platform::CP_ACP); }
QByteArray TextToAnsiBytes(const QString& text) { return StringToAnsiText(text, platform::CP_ACP); }

}  // namespace

// Any non-zero byte reads as true; true is always written as 1.
bool ReadStreamBoolean(TStream& stream) { return stream.ReadValue<std::uint8_t>() != 0; }
void WriteStreamBoolean(TStream& stream, bool value) { stream.WriteValue<std::uint8_t>(value ? 1 : 0); }
std::uint8_t ReadStreamByte(TStream& stream) { return stream.ReadValue<std::uint8_t>(); }
void WriteStreamByte(TStream& stream, std::uint8_t value) { stream.WriteValue(value); }
std::int16_t ReadStreamInt16(TStream& stream) { return stream.ReadValue<std::int16_t>(); }
void WriteStreamInt16(TStream& stream, std::int16_t value) { stream.WriteValue(value); }
std::uint16_t ReadStreamWord(TStream& stream) { return stream.ReadValue<std::uint16_t>(); }
void WriteStreamWord(TStream& stream, std::uint16_t value) { stream.WriteValue(value); }
std::int32_t ReadStreamInt32(TStream& stream) { return stream.ReadValue<std::int32_t>(); }
void WriteStreamInt32(TStream& stream, std::int32_t value) { stream.WriteValue(value); }
std::int64_t ReadStreamInt64(TStream& stream) { return stream.ReadValue<std::int64_t>(); }
void WriteStreamInt64(TStream& stream, std::int64_t value) { stream.WriteValue(value); }
// A Currency is stored as its scaled 64-bit integer.
Currency ReadStreamCurrency(TStream& stream) { return Currency::FromScaled(stream.ReadValue<std::int64_t>()); }
void WriteStreamCurrency(TStream& stream, Currency value) { stream.WriteValue(value.Scaled); }

// A TDateTime is stored as a double.
TDateTime ReadStreamDateTime(TStream& stream) { return stream.ReadValue<double>(); }
void WriteStreamDateTime(TStream& stream, TDateTime value) { stream.WriteValue<double>(value); }

// Writes the 80-bit extended layout: a 64-bit mantissa with an explicit integer bit, then 15
// exponent bits biased by 16383 under the sign bit. For 1.0, frexp gives 0.5 and exponent 1, so
// the mantissa is 2^63 and the exponent field is 16383. Zero keeps only its sign, and NaN is
// written as a quiet NaN.
void DoubleToExtendedBytes(double value, std::uint8_t out[10])
{
    std::uint16_t signExp = std::signbit(value) ? 0x8000 : 0;
    std::uint64_t mantissa = 0;
    if (std::isnan(value)) {
        signExp |= 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(value)) {
        signExp |= 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (value != 0) {
        int exp = 0;
        // Because m lies in [0.5, 1), m·2^64 lies in [2^63, 2^64). It fits the 64 bits exactly,
        // with bit 63 set as the explicit integer bit.
        const double m = std::frexp(std::fabs(value), &exp);  // [0.5, 1): the integer bit is bit 63
        mantissa = std::uint64_t(std::ldexp(m, 64));
        // Since value = (2m)·2^(exp−1) with 2m in [1, 2), the stored exponent is exp−1 plus the
        // bias.
        signExp |= std::uint16_t(exp - 1 + 16383);
    }
    qToLittleEndian(mantissa, out);
    qToLittleEndian(signExp, out + 8);
}

double ExtendedBytesToDouble(const std::uint8_t in[10])
{
    const std::uint64_t mantissa = qFromLittleEndian<std::uint64_t>(in);
    const std::uint16_t signExp = qFromLittleEndian<std::uint16_t>(in + 8);
    const bool negative = signExp & 0x8000;
    const int exp = signExp & 0x7FFF;
    double value;
    // With the integer bit shifted out, a zero fraction means infinity and anything else means
    // NaN.
    if (exp == 0x7FFF)
        value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    else
        value = std::ldexp(double(mantissa), exp - 16383 - 63);
    return negative ? -value : value;
}

double ReadStreamExtended(TStream& stream)
{
    std::uint8_t bytes[10];
    stream.ReadBuffer(bytes, sizeof bytes);
    return ExtendedBytesToDouble(bytes);
}

void WriteStreamExtended(TStream& stream, double value)
{
    std::uint8_t bytes[10];
    DoubleToExtendedBytes(value, bytes);
    stream.WriteBuffer(bytes, sizeof bytes);
}

// A 32-bit byte count followed by the bytes in the ANSI code page.
QString ReadStreamAnsiText(TStream& stream) { return AnsiBytesToText(stream.ReadBytes(ReadStreamInt32(stream))); }

void WriteStreamAnsiText(TStream& stream, const QString& text)
{
    const QByteArray bytes = TextToAnsiBytes(text);
    WriteStreamInt32(stream, std::int32_t(bytes.size()));
    stream.WriteBuffer(bytes.constData(), bytes.size());
}

QString ReadStreamWideText(TStream& stream)
{
    const std::int32_t count = ReadStreamInt32(stream);
    // The byte count is taken in 64 bits so that count·2 cannot overflow, and the stream is
    // checked before the string is allocated.
    stream.CheckAvailable(std::int64_t(count) * 2);
    QString text(count, Qt::Uninitialized);
    stream.ReadBuffer(text.data(), std::int64_t(count) * 2);
    // UTF-16 units are stored little-endian, so a big-endian host swaps each unit after reading.
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        for (QChar& c : text) c = QChar(qFromLittleEndian(c.unicode()));
    return text;
}

void WriteStreamWideText(TStream& stream, const QString& text)
{
    WriteStreamInt32(stream, std::int32_t(text.size()));
    // On a little-endian host the string's own buffer already has the stored byte order; other
    // hosts pass each unit through WriteStreamWord.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        stream.WriteBuffer(text.constData(), std::int64_t(text.size()) * 2);
    } else {
        for (QChar c : text) WriteStreamWord(stream, c.unicode());
    }
}

// ---- variant stream -------------------------------------------------------------------------------------

namespace {

// Nested lists deeper than this are refused: a stream of nested list codes must not exhaust
// the stack.
constexpr int kMaxListDepth = 256;

// Uses the smallest width that holds the value: 100 takes vscInt8 and 1 byte, 200 takes vscInt16
// and 2 bytes, and −128 still fits in one byte. ReadCount and ReadVariant decode the same codes.
void WriteIntegerValue(TStream& stream, std::int64_t v)
{
    if (v >= std::numeric_limits<std::int8_t>::min() && v <= std::numeric_limits<std::int8_t>::max()) {
        WriteStreamByte(stream, vscInt8);
        stream.WriteValue(std::int8_t(v));
    } else if (v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max()) {
        WriteStreamByte(stream, vscInt16);
        WriteStreamInt16(stream, std::int16_t(v));
    } else if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        WriteStreamByte(stream, vscInt32);
        WriteStreamInt32(stream, std::int32_t(v));
    } else {
        WriteStreamByte(stream, vscInt64);
        WriteStreamInt64(stream, v);
    }
}

void WriteAnsiValue(TStream& stream, const QString& text)
{
    const QByteArray bytes = TextToAnsiBytes(text);
    // The length that chooses the form is the encoded byte count, not the number of characters. Up
    // to 255 bytes take a one-byte length; longer text takes a 32-bit length.
    if (bytes.size() <= 255) {
        WriteStreamByte(stream, vscString);
        WriteStreamByte(stream, std::uint8_t(bytes.size()));
    } else {
        WriteStreamByte(stream, vscLString);
        WriteStreamInt32(stream, std::int32_t(bytes.size()));
    }
    stream.WriteBuffer(bytes.constData(), bytes.size());
}

Variant ReadVariant(TStream& stream, int depth);

std::int64_t ReadCount(TStream& stream)
{
    switch (ReadStreamByte(stream)) {
    case vscInt8: return stream.ReadValue<std::int8_t>();
    case vscInt16: return ReadStreamInt16(stream);
    case vscInt32: return ReadStreamInt32(stream);
    default: return ReadStreamInt64(stream);
    }
}

Variant ReadList(TStream& stream, int depth)
{
    // Tested before anything is read. The outermost list has depth 0, so 256 nested levels load
    // and a 257th raises a read error.
    if (depth >= kMaxListDepth) DataReadError();
    const std::int64_t count = ReadCount(stream);
    // The check comes before reserve, so a damaged count cannot reserve more elements than the
    // stream has bytes left.
    stream.CheckAvailable(count);  // every element takes at least its code byte
    std::vector<Variant> items;
    items.reserve(std::size_t(count));
    for (std::int64_t i = 0; i < count; ++i) items.push_back(ReadVariant(stream, depth + 1));
    return VarArrayOf(items);
}

// A date outside the years 1 to 9999 (or no number at all) is no stored date: nothing could show
// or decode it, except the library's own null date, which criteria and editors store for "no date".
// The writer and the reader share this test, so that every stream written loads.
bool IsStorableDate(platform::TDateTime date)
{
    // Both bounds are exclusive. NaN fails both comparisons and is refused.
    return date == NullDate || (date > -693594.0 && date < 2958466.0);
}

platform::TDateTime ReadCalendarDate(TStream& stream)
{
    const platform::TDateTime date = ReadStreamDateTime(stream);
    if (!IsStorableDate(date)) DataReadError();
    return date;
}

Variant ReadVariant(TStream& stream, int depth)
{
    // Int8 and Int16 come back as varShortInt and varSmallint whatever integer type was written,
    // so a varByte of 5 reads back as varShortInt. vscNil gives an empty variant and vscNull a
    // Null, and any unknown code raises a read error.
    switch (ReadStreamByte(stream)) {
    case vscNull: return Variant::Null();
    case vscList: return ReadList(stream, depth);
    case vscInt8: return Variant::FromInteger(stream.ReadValue<std::int8_t>(), varShortInt);
    case vscInt16: return Variant::FromInteger(ReadStreamInt16(stream), varSmallint);
    case vscInt32: return Variant(int(ReadStreamInt32(stream)));
    case vscExtended: return Variant(ReadStreamExtended(stream));
    case vscString: return Variant(AnsiBytesToText(stream.ReadBytes(ReadStreamByte(stream))));
    case vscFalse: return Variant(false);
    case vscTrue: return Variant(true);
    case vscLString: return Variant(AnsiBytesToText(stream.ReadBytes(ReadStreamInt32(stream))));
    case vscNil: return Variant();
    case vscSingle: return Variant(stream.ReadValue<float>());
    case vscCurrency: return Variant(ReadStreamCurrency(stream));
    case vscDate: return Variant::FromDateTime(ReadCalendarDate(stream));
    case vscWString: return Variant::FromWide(ReadStreamWideText(stream));
    case vscInt64: return Variant(static_cast<long long>(ReadStreamInt64(stream)));
    default: DataReadError();
    }
}

}  // namespace

void WriteStreamVariant(TStream& stream, const Variant& v)
{
    if (v.IsArray()) {
        // Only one-dimensional arrays can be written; each item is written recursively after the
        // list code and count.
        if (v.DimCount() != 1) DataWriteError();
        const std::vector<Variant>& items = v.Elements();
        WriteStreamByte(stream, vscList);
        WriteIntegerValue(stream, std::int64_t(items.size()));
        for (const Variant& item : items) WriteStreamVariant(stream, item);
        return;
    }
    switch (v.VarType()) {
    case varEmpty: WriteStreamByte(stream, vscNil); return;
    case varNull: WriteStreamByte(stream, vscNull); return;
    case varSingle:
        WriteStreamByte(stream, vscSingle);
        // A single is stored as a 4-byte float, a double as a 10-byte extended.
        stream.WriteValue(float(v.ToDouble()));
        return;
    case varDouble:
        WriteStreamByte(stream, vscExtended);
        WriteStreamExtended(stream, v.ToDouble());
        return;
    case varCurrency:
        WriteStreamByte(stream, vscCurrency);
        WriteStreamCurrency(stream, v.ToCurrency());
        return;
    case varDate:
    case varSQLTimeStamp: {
        const platform::TDateTime date = v.ToDateTime();
        // The same test as the reader's, so a date that could not be loaded raises an error here
        // rather than being written.
        if (!IsStorableDate(date)) DataWriteError();
        WriteStreamByte(stream, vscDate);
        WriteStreamDateTime(stream, date);
        return;
    }
    case varOleStr:
        WriteStreamByte(stream, vscWString);
        WriteStreamWideText(stream, v.ToString());
        return;
    case varBoolean: WriteStreamByte(stream, v.ToBool() ? vscTrue : vscFalse); return;
    case varString: WriteAnsiValue(stream, v.ToString()); return;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: WriteIntegerValue(stream, v.ToInt64()); return;
    default: break;
    }
    // Every other type is stored as its text in the ANSI form and reads back as a string; a value
    // with no text form raises a write error.
    QString text;
    try {
        text = v.ToString();
    } catch (const EVariantError&) {
        DataWriteError();
    }
    WriteAnsiValue(stream, text);
}

// Reading starts at nesting depth 0, the depth against which kMaxListDepth is counted.
Variant ReadStreamVariant(TStream& stream) { return ReadVariant(stream, 0); }

}  // namespace cx
