/*
 * Implements a tagged variant value in which m_type selects which storage member is live: scalar
 * bits, a string, shared array data, a shared immutable BCD, or an SQL timestamp. Construction,
 * copy, move and Destroy create and end that member with placement new and explicit destructor
 * calls. Conversions go through the To* methods and VarAsType, and integer targets pass through
 * IntegerOf and then a range check. Comparison funnels through Relate and arithmetic through
 * Arith; both turn Empty and strings into comparable values first. Arrays keep bounds plus a flat
 * row-major item vector that is shared between copies and detached on write by MutableArray.
 */
#include "platform/Variants.h"

#include "platform/FMTBcd.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {

namespace {

using int128 = __int128;

constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
// Caps the total element count at 2^26 (67,108,864), checked by VarArrayCreate after each
// dimension and by VarArrayRedim.
constexpr std::size_t kMaxArrayElements = std::size_t(1) << 26;  // a bound read from data stays sane

// Covers the seven integer kinds only; varBoolean is excluded, so ordinal and exact-number checks
// add it separately.
bool IsIntKind(TVarType t)
{
    switch (t) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
        return true;
    default:
        return false;
    }
}

// Kinds that may serve as a typed array's element type and that VarAsType's array branch can
// convert items to; arrays and varVariant itself are not scalar.
bool IsScalarKind(TVarType t)
{
    return IsIntKind(t) || VarTypeIsStr(t) || t == varEmpty || t == varNull || t == varSingle || t == varDouble ||
           t == varCurrency || t == varDate || t == varBoolean || t == varError || t == varFMTBcd ||
           t == varSQLTimeStamp;
}

// Gives the inclusive range each integer kind can hold; any other kind, varInt64 included, gets
// the full int64 range. Callers compare a value against it before narrowing.
void IntRange(TVarType t, std::int64_t& lo, std::int64_t& hi)
{
    switch (t) {
    case varSmallint: lo = -32768; hi = 32767; return;
    case varInteger: lo = std::numeric_limits<std::int32_t>::min(); hi = std::numeric_limits<std::int32_t>::max(); return;
    case varShortInt: lo = -128; hi = 127; return;
    case varByte: lo = 0; hi = 255; return;
    case varWord: lo = 0; hi = 65535; return;
    case varLongWord: lo = 0; hi = 4294967295LL; return;
    default: lo = kInt64Min; hi = kInt64Max; return;
    }
}

// Builds the message from VarTypeAsText of both kinds; being [[noreturn]] lets non-void callers
// end with this call and no return.
[[noreturn]] void CastError(TVarType from, TVarType to)
{
    throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(from).toStdString() +
                                ") into type (" + VarTypeAsText(to).toStdString() + ")");
}

[[noreturn]] void OverflowError(TVarType from, TVarType to)
{
    throw EVariantOverflowError("Overflow while converting variant of type (" + VarTypeAsText(from).toStdString() +
                                ") into type (" + VarTypeAsText(to).toStdString() + ")");
}

[[noreturn]] void InvalidOp()
{
    throw EVariantInvalidOpError("Invalid variant operation");
}

// Half to even, as the floating-point unit rounds.
bool RoundToInt64(double v, std::int64_t& out)
{
    if (!std::isfinite(v)) return false;
    const double r = std::nearbyint(v);
    // 2^63 is exactly representable as a double, so -2^63 is accepted and anything from +2^63
    // upward is rejected before the cast. std::nearbyint follows the current rounding mode, so
    // under the default mode 2.5 gives 2 and 3.5 gives 4.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
    out = std::int64_t(r);
    return true;
}

// a / b rounded half to even (b != 0).
int128 DivRoundEven(int128 a, int128 b)
{
    int128 q = a / b, r = a % b;
    if (r == 0) return q;
    // Ties are found by comparing twice the remainder's magnitude with the divisor's. For 25/10,
    // q=2 and twice=10 equals bb with q even, so the result stays 2. For 35/10, q=3 is odd and
    // becomes 4. For -35/10, truncation gives q=-3, which is odd, so it moves away from zero to
    // -4.
    const int128 twice = (r < 0 ? -r : r) * 2, bb = b < 0 ? -b : b;
    const bool negative = (a < 0) != (b < 0);
    if (twice > bb || (twice == bb && (q & 1) != 0)) q += negative ? -1 : 1;
    return q;
}

bool FitsInt64(int128 v) { return v >= kInt64Min && v <= kInt64Max; }

bool TryParseInt64(const QString& text, std::int64_t& out)
{
    // Accepts surrounding whitespace, one optional sign, then either a "$" or "0x"/"0X" hex prefix
    // or plain decimal digits.
    const QString s = text.trimmed();
    if (s.isEmpty()) return false;
    int i = 0;
    bool negative = false;
    if (s[0] == u'+' || s[0] == u'-') negative = s[i++] == u'-';
    int base = 10;
    if (i < s.size() && s[i] == u'$') { base = 16; ++i; }
    else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) { base = 16; i += 2; }
    // Rejects a sign or prefix with no digits after it, such as "-" or "$".
    if (i >= s.size()) return false;
    int128 v = 0;
    for (; i < s.size(); ++i) {
        // Only ASCII digits count; QChar::isDigit alone would also accept digits from other
        // scripts, which would give wrong values after subtracting '0'.
        const int d = s[i].isDigit() && s[i].unicode() < 128 ? s[i].unicode() - '0'
                      : base == 16 && s[i].toLower() >= u'a' && s[i].toLower() <= u'f' ? s[i].toLower().unicode() - 'a' + 10
                                                                                       : -1;
        if (d < 0) return false;
        v = v * base + d;
        // Allows a magnitude up to 2^63 so that "-9223372036854775808" parses; a positive 2^63 is
        // then rejected by FitsInt64 after the sign is applied. The early stop also keeps the
        // int128 accumulator from overflowing on long input.
        if (v > int128(kInt64Max) + 1) return false;
    }
    if (negative) v = -v;
    if (!FitsInt64(v)) return false;
    out = std::int64_t(v);
    return true;
}

bool TryParseDouble(const QString& text, double& out)
{
    long double v = 0;
    // Parses through TryStrToFloat at long double precision and narrows the result to double.
    if (!TryStrToFloat(text.toStdString(), v)) return false;
    out = double(v);
    return true;
}

QString SingleToStr(double v)
{
    if (std::isnan(v) || std::isinf(v)) return QString::fromStdString(FloatToStr(v));
    QString s = QString::fromStdString(PrintFloat(v, std::chars_format::general, 7));
    s.replace(u'.', QChar(FormatSettings().DecimalSeparator));
    return s;
}

}  // namespace

// ---- currency -------------------------------------------------------------------------------

Currency Currency::FromDouble(double value)
{
    std::int64_t scaled = 0;
    // Scales by Currency::Scale and rounds half to even, so 1.23456 becomes 12345.6 and then
    // 12346. Non-finite or out-of-range products raise an overflow error naming varDouble.
    if (!RoundToInt64(value * Scale, scaled)) OverflowError(varDouble, varCurrency);
    return {scaled};
}

QString CurrToStr(Currency value)
{
    const bool negative = value.Scaled < 0;
    // Takes the magnitude in unsigned arithmetic so that negating the int64 minimum does not
    // overflow.
    const unsigned long long magnitude = negative ? 0ULL - (unsigned long long)value.Scaled : (unsigned long long)value.Scaled;
    QString text = QString::number(magnitude / Currency::Scale);
    unsigned frac = unsigned(magnitude % Currency::Scale);
    if (frac) {
        // Pads the fraction to four digits and strips trailing zeros. Scaled 12050 gives "2050",
        // then "205", so the text is "1.205"; Scaled 5 gives "0.0005"; a zero fraction adds no
        // separator at all.
        QString digits = QString::number(frac).rightJustified(4, u'0');
        while (digits.endsWith(u'0')) digits.chop(1);
        text += QChar(FormatSettings().DecimalSeparator) + digits;
    }
    return negative ? u'-' + text : text;
}

bool TryStrToCurr(const QString& input, Currency& value)
{
    const QString s = input.trimmed();
    const QChar dec = QChar(FormatSettings().DecimalSeparator);
    int i = 0;
    bool negative = false;
    // Reads an optional sign, whole digits, and then, after the configured decimal separator,
    // fraction digits. Only the first four fraction digits are kept, the fifth becomes the
    // rounding digit, and any later nonzero digit sets the sticky flag.
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    int128 whole = 0;
    int digits = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        whole = whole * 10 + (s[i++].unicode() - '0');
        // Stops once the whole part alone exceeds int64; the scaled value is range-checked again
        // below.
        if (whole > int128(kInt64Max)) return false;
        ++digits;
    }
    int128 frac = 0;
    int fracDigits = 0;
    int roundDigit = -1;
    bool stickyBeyond = false;
    if (i < s.size() && s[i] == dec) {
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            const int d = s[i++].unicode() - '0';
            ++digits;
            if (fracDigits < 4) { frac = frac * 10 + d; ++fracDigits; }
            else if (roundDigit < 0) roundDigit = d;
            else if (d) stickyBeyond = true;
        }
    }
    // Needs at least one digit in either part, so "" and a bare separator fail.
    if (digits == 0) return false;
    // Leftover characters, such as an exponent, make the whole trimmed text go through the double
    // parser. That path rounds the double product and does not keep the exact decimal digits.
    if (i != s.size()) {
        // An exponent or other form: read as a number.
        double d = 0;
        if (!TryParseDouble(s, d)) return false;
        std::int64_t scaled = 0;
        if (!RoundToInt64(d * Currency::Scale, scaled)) return false;
        value.Scaled = scaled;
        return true;
    }
    // Pads the fraction to four digits, so "1.2" gives frac 2000 and scaled 12000.
    while (fracDigits < 4) { frac *= 10; ++fracDigits; }
    int128 scaled = whole * Currency::Scale + frac;
    // Rounds half to even on the unsigned scaled value. "0.00005" stays 0 because 0 is even,
    // "0.00015" becomes 2, and "0.000051" becomes 1 through the sticky digit. The sign is applied
    // afterwards, so negative values round symmetrically.
    if (roundDigit > 5 || (roundDigit == 5 && (stickyBeyond || (scaled & 1)))) ++scaled;
    if (negative) scaled = -scaled;
    if (!FitsInt64(scaled)) return false;
    value.Scaled = std::int64_t(scaled);
    return true;
}

// ---- kinds ----------------------------------------------------------------------------------

bool VarTypeIsStr(TVarType kind) { return kind == varString || kind == varOleStr || kind == varUString; }

bool VarTypeIsOrdinal(TVarType kind) { return IsIntKind(kind) || kind == varBoolean; }

bool VarTypeIsFloat(TVarType kind) { return kind == varSingle || kind == varDouble || kind == varCurrency; }

QString VarTypeAsText(TVarType kind)
{
    // An array kind prints as "Array of " followed by the text for its element bits.
    if (kind & varArray) return "Array of " + VarTypeAsText(kind & varTypeMask);
    switch (kind) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "SmallInt";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case varError: return "Error";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "LongWord";
    case varInt64: return "Int64";
    case varString: return "String";
    case varUString: return "UnicodeString";
    case varSQLTimeStamp: return "SQLTimeStamp";
    case varFMTBcd: return "FMTBcd";
    // Unknown codes print as "$" followed by at least four hex digits, upper-cased.
    default: return QStringLiteral("$%1").arg(kind, 4, 16, QChar(u'0')).toUpper();
    }
}

// ---- life cycle -----------------------------------------------------------------------------

Variant::Variant(const Variant& other) : m_int(0) { CopyFrom(other); }
Variant::Variant(Variant&& other) noexcept : m_int(0) { MoveFrom(std::move(other)); }
Variant::~Variant() { Destroy(); }

Variant& Variant::operator=(const Variant& other)
{
    // Copies into a temporary first, so if the copy throws, *this keeps its old value; only then
    // is the old content destroyed.
    if (this != &other) {
        Variant copy(other);
        Destroy();
        MoveFrom(std::move(copy));
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this != &other) {
        Destroy();
        MoveFrom(std::move(other));
    }
    return *this;
}

// Ends the live non-trivial member chosen by the tag, then resets to Empty with zeroed storage.
// This makes a second call harmless and leaves the storage ready for the placement new in CopyFrom
// or MoveFrom.
void Variant::Destroy() noexcept
{
    if (VarTypeIsStr(m_type)) m_string.~QString();
    else if (m_type & varArray) m_array.~shared_ptr();
    else if (m_type == varFMTBcd) m_bcd.~shared_ptr();
    m_type = varEmpty;
    m_int = 0;
}

// Requires that this object holds no live string, array or BCD member, as on a fresh or destroyed
// object; otherwise that member would never be destroyed. Plain scalars are copied as raw bits of
// m_int, which also carry values stored in m_double.
void Variant::CopyFrom(const Variant& other)
{
    if (VarTypeIsStr(other.m_type)) new (&m_string) QString(other.m_string);
    else if (other.m_type & varArray) new (&m_array) std::shared_ptr<ArrayData>(other.m_array);
    else if (other.m_type == varFMTBcd) new (&m_bcd) std::shared_ptr<const TBcd>(other.m_bcd);
    else if (other.m_type == varSQLTimeStamp) m_stamp = other.m_stamp;
    else std::memcpy(&m_int, &other.m_int, sizeof m_int);
    m_type = other.m_type;
}

// Has the same precondition as CopyFrom. The tag is copied before other.Destroy() runs, and
// Destroy leaves the source Empty rather than holding a moved-from member.
void Variant::MoveFrom(Variant&& other) noexcept
{
    if (VarTypeIsStr(other.m_type)) {
        new (&m_string) QString(std::move(other.m_string));
    } else if (other.m_type & varArray) {
        new (&m_array) std::shared_ptr<ArrayData>(std::move(other.m_array));
    } else if (other.m_type == varFMTBcd) {
        new (&m_bcd) std::shared_ptr<const TBcd>(std::move(other.m_bcd));
    } else if (other.m_type == varSQLTimeStamp) {
        m_stamp = other.m_stamp;
    } else {
        std::memcpy(&m_int, &other.m_int, sizeof m_int);
    }
    m_type = other.m_type;
    other.Destroy();
}

// Each native type maps to a fixed kind: bool becomes Boolean stored as 1 or 0, int becomes
// Integer, unsigned becomes LongWord, long and long long become Int64, and float is widened into
// m_double as Single. A const char* is read as UTF-8.
Variant::Variant(bool v) : m_type(varBoolean), m_int(v ? 1 : 0) {}
Variant::Variant(int v) : m_type(varInteger), m_int(v) {}
Variant::Variant(unsigned v) : m_type(varLongWord), m_int(v) {}
Variant::Variant(long v) : m_type(varInt64), m_int(v) {}
Variant::Variant(long long v) : m_type(varInt64), m_int(v) {}
Variant::Variant(float v) : m_type(varSingle), m_double(v) {}
Variant::Variant(double v) : m_type(varDouble), m_double(v) {}
Variant::Variant(Currency v) : m_type(varCurrency), m_int(v.Scaled) {}
Variant::Variant(const QString& v) : m_type(varString), m_string(v) {}
Variant::Variant(const char* utf8) : m_type(varString), m_string(QString::fromUtf8(utf8)) {}

Variant Variant::Null()
{
    Variant v;
    v.m_type = varNull;
    return v;
}

// Builds through a constructor with the same storage layout (double, QString or int) and then
// retags the value as Date, OleStr or Error.
Variant Variant::FromDateTime(TDateTime value)
{
    Variant v{double(value)};
    v.m_type = varDate;
    return v;
}

Variant Variant::FromWide(const QString& value)
{
    Variant v(value);
    v.m_type = varOleStr;
    return v;
}

Variant Variant::FromError(std::int32_t code)
{
    Variant v{int(code)};
    v.m_type = varError;
    return v;
}

Variant Variant::FromBcd(const TBcd& value)
{
    Variant v;
    // The BCD sits behind a shared_ptr to const, so copies of the Variant share one immutable
    // value. The tag is set only after construction succeeds, so if the allocation throws, v is
    // still Empty and destroys cleanly.
    new (&v.m_bcd) std::shared_ptr<const TBcd>(std::make_shared<const TBcd>(value));
    v.m_type = varFMTBcd;
    return v;
}

Variant Variant::FromSQLTimeStamp(const TSQLTimeStamp& value)
{
    Variant v;
    v.m_stamp = value;
    v.m_type = varSQLTimeStamp;
    return v;
}

Variant Variant::FromInteger(std::int64_t value, TVarType kind)
{
    // Rejects non-integer kinds and values outside the kind's range, so FromInteger(300, varByte)
    // raises an overflow error. The value is stored as Int64 and retagged, so m_int always holds
    // it sign-correct.
    if (!IsIntKind(kind)) CastError(varInt64, kind);
    std::int64_t lo = 0, hi = 0;
    IntRange(kind, lo, hi);
    if (value < lo || value > hi) OverflowError(varInt64, kind);
    Variant v(static_cast<long long>(value));
    v.m_type = kind;
    return v;
}

// ---- conversions ----------------------------------------------------------------------------

namespace {

// The value as an int64 before the target's range check.
std::int64_t IntegerOf(const Variant& v, TVarType target)
{
    const TVarType t = v.VarType();
    if (t == varEmpty) return 0;
    // Integer kinds return their value as is. Boolean True becomes -1, and Currency is rounded
    // half to even to whole units, so 2.5000 gives 2.
    if (IsIntKind(t)) return v.ToInt64();
    switch (t) {
    case varBoolean:
        return v.ToBool() ? -1 : 0;
    case varCurrency:
        return std::int64_t(DivRoundEven(v.ToCurrency().Scaled, Currency::Scale));
    case varSingle: case varDouble: case varDate: case varSQLTimeStamp: {
        std::int64_t r = 0;
        if (!RoundToInt64(v.ToDouble(), r)) OverflowError(t, target);
        return r;
    }
    case varFMTBcd: {
        std::int64_t r = 0;
        if (!BcdToInt64(v.ToBcd(), r)) OverflowError(t, target);
        return r;
    }
    default:
        break;
    }
    if (VarTypeIsStr(t)) {
        const QString s = v.ToString();
        std::int64_t r = 0;
        // Tries exact integer text first, so int64 values that a double cannot hold survive. It
        // then falls back to a float parse and rounds, so "2.5" gives 2 and "abc" raises a cast
        // error.
        if (TryParseInt64(s, r)) return r;
        double d = 0;
        if (!TryParseDouble(s, d)) CastError(t, target);
        if (!RoundToInt64(d, r)) OverflowError(t, target);
        return r;
    }
    // Null, Error, arrays and any other kind end here with a cast error.
    CastError(t, target);
}

}  // namespace

std::int64_t Variant::ToInt64() const
{
    // Needs no range check for int64; other kinds go through IntegerOf with varInt64 as the
    // reported target.
    if (IsIntKind(m_type)) return m_int;
    return IntegerOf(*this, varInt64);
}

int Variant::ToInt() const
{
    // Goes through VarAsType so the varInteger range check applies: 2^31 raises an overflow error
    // instead of wrapping.
    return int(VarAsType(*this, varInteger).m_int);
}

double Variant::ToDouble() const
{
    switch (m_type) {
    case varEmpty: return 0;
    case varSingle: case varDouble: case varDate: return m_double;
    // Currency divides the scaled value by Scale, and Boolean True gives -1.0. Int64 values beyond
    // 2^53 may lose precision in the cast below.
    case varCurrency: return double(m_int) / Currency::Scale;
    case varBoolean: return m_int ? -1.0 : 0.0;
    case varFMTBcd: return BcdToDouble(*m_bcd);
    case varSQLTimeStamp: return ToDateTime();
    default: break;
    }
    if (IsIntKind(m_type)) return double(m_int);
    if (VarTypeIsStr(m_type)) {
        double d = 0;
        // Strings parse as numbers only; date text is not accepted here.
        if (!TryParseDouble(m_string, d)) CastError(m_type, varDouble);
        return d;
    }
    CastError(m_type, varDouble);
}

Currency Variant::ToCurrency() const
{
    switch (m_type) {
    case varEmpty: return {};
    case varCurrency: return {m_int};
    // Boolean True gives -1.0000, stored as -Scale. Integer kinds are multiplied in int128 so that
    // overflow is detected instead of wrapping.
    case varBoolean: return {m_int ? -Currency::Scale : 0};
    case varSingle: case varDouble: case varDate: case varSQLTimeStamp: {
        std::int64_t scaled = 0;
        if (!RoundToInt64(ToDouble() * Currency::Scale, scaled)) OverflowError(m_type, varCurrency);
        return {scaled};
    }
    case varFMTBcd: {
        Currency c;
        if (!BcdToCurr(*m_bcd, c)) OverflowError(m_type, varCurrency);
        return c;
    }
    default: break;
    }
    if (IsIntKind(m_type)) {
        const int128 scaled = int128(m_int) * Currency::Scale;
        if (!FitsInt64(scaled)) OverflowError(m_type, varCurrency);
        return {std::int64_t(scaled)};
    }
    if (VarTypeIsStr(m_type)) {
        Currency c;
        if (!TryStrToCurr(m_string, c)) CastError(m_type, varCurrency);
        return c;
    }
    CastError(m_type, varCurrency);
}

TDateTime Variant::ToDateTime() const
{
    // Strings parse as date/time text through TryStrToDateTime rather than as numbers, and
    // timestamps convert through TrySQLTimeStampToDateTime.
    if (VarTypeIsStr(m_type)) {
        TDateTime d = 0;
        if (!TryStrToDateTime(m_string.toStdString(), d)) CastError(m_type, varDate);
        return d;
    }
    if (m_type == varSQLTimeStamp) {
        TDateTime d = 0;
        if (!TrySQLTimeStampToDateTime(m_stamp, d)) CastError(m_type, varDate);
        return d;
    }
    // Null, Error and arrays are rejected here so the cast error names varDate; every other kind
    // yields its numeric value, so Integer 2 means day 2.
    if (m_type == varNull || m_type == varError || IsArray()) CastError(m_type, varDate);
    return ToDouble();
}

bool Variant::ToBool() const
{
    switch (m_type) {
    case varEmpty: return false;
    case varBoolean: return m_int != 0;
    case varCurrency: return m_int != 0;
    case varSingle: case varDouble: case varDate: return m_double != 0;
    // BCD is true when it compares unequal to zero, and a timestamp when its date/time value is
    // nonzero.
    case varFMTBcd: return BcdCompare(*m_bcd, IntegerToBcd(0)) != 0;
    case varSQLTimeStamp: return ToDateTime() != 0;
    default: break;
    }
    if (IsIntKind(m_type)) return m_int != 0;
    if (VarTypeIsStr(m_type)) {
        // After trimming, "true" and "false" match in any case; other text counts as
        // nonzero-numeric, and unparsable text raises a cast error.
        const QString s = m_string.trimmed();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0) return true;
        if (s.compare(u"false", Qt::CaseInsensitive) == 0) return false;
        double d = 0;
        if (!TryParseDouble(s, d)) CastError(m_type, varBoolean);
        return d != 0;
    }
    CastError(m_type, varBoolean);
}

QString Variant::ToString() const
{
    if (VarTypeIsStr(m_type)) return m_string;
    switch (m_type) {
    // Empty gives an empty string, while Null, Error and arrays raise a cast error; VarToStr maps
    // Null to an empty string before reaching here.
    case varEmpty: return QString();
    case varBoolean: return m_int ? QStringLiteral("True") : QStringLiteral("False");
    case varCurrency: return CurrToStr({m_int});
    case varSingle: return SingleToStr(m_double);
    case varDouble: return QString::fromStdString(FloatToStr(m_double));
    case varDate: return QString::fromStdString(DateTimeToStr(m_double));
    case varFMTBcd: return BcdToStr(*m_bcd);
    case varSQLTimeStamp: return QString::fromStdString(DateTimeToStr(ToDateTime()));
    default: break;
    }
    if (IsIntKind(m_type)) return QString::number(m_int);
    CastError(m_type, varString);
}

TBcd Variant::ToBcd() const
{
    switch (m_type) {
    case varEmpty: return IntegerToBcd(0);
    case varFMTBcd: return *m_bcd;
    case varBoolean: return IntegerToBcd(m_int ? -1 : 0);
    case varCurrency: return CurrToBcd({m_int});
    case varSingle: case varDouble: case varDate:
        // Non-finite floats are rejected as overflow before DoubleToBcd is called.
        if (!std::isfinite(m_double)) OverflowError(m_type, varFMTBcd);
        return DoubleToBcd(m_double);
    default: break;
    }
    if (IsIntKind(m_type)) return IntegerToBcd(m_int);
    if (VarTypeIsStr(m_type)) {
        TBcd b;
        if (!TryStrToBcd(m_string, b)) CastError(m_type, varFMTBcd);
        return b;
    }
    CastError(m_type, varFMTBcd);
}

TSQLTimeStamp Variant::ToSQLTimeStamp() const
{
    // Any other kind converts through ToDateTime, so it accepts exactly what ToDateTime accepts.
    if (m_type == varSQLTimeStamp) return m_stamp;
    return DateTimeToSQLTimeStamp(ToDateTime());
}

Variant VarAsType(const Variant& v, TVarType kind)
{
    // Check order matters: an unchanged kind returns a copy, and Empty or Null targets succeed for
    // any source, arrays included, before the source itself is checked.
    if (v.VarType() == kind) return v;
    if (kind == varEmpty) return Variant();
    if (kind == varNull) return Variant::Null();
    if (kind == varVariant) return v;
    if (kind & varArray) {
        // The target may carry only the array flag and element bits, and the source must already
        // be an array.
        if (!v.IsArray() || (kind & ~(varArray | varTypeMask))) CastError(v.VarType(), kind);
        const TVarType element = kind & varTypeMask;
        if (element != varVariant && !IsScalarKind(element)) CastError(v.VarType(), kind);
        Variant result = v;
        result.m_type = kind;
        // The copy shares v's data, so MutableArray detaches it first and v itself is never
        // changed by the per-item conversion below.
        auto& items = result.MutableArray().Items;
        if (element != varVariant)
            for (Variant& item : items) item = VarAsType(item, element);
        return result;
    }
    // Scalar targets refuse arrays, Null and Error up front.
    if (v.IsArray() || v.VarType() == varNull || v.VarType() == varError) CastError(v.VarType(), kind);
    if (IsIntKind(kind)) {
        const std::int64_t value = IntegerOf(v, kind);
        std::int64_t lo = 0, hi = 0;
        IntRange(kind, lo, hi);
        // Repeats the range check from FromInteger so that the overflow error names the source
        // kind instead of varInt64.
        if (value < lo || value > hi) OverflowError(v.VarType(), kind);
        return Variant::FromInteger(value, kind);
    }
    switch (kind) {
    case varSingle: {
        const double d = v.ToDouble();
        // Finite values beyond float's maximum raise an overflow error; infinities and NaN pass
        // through to the float cast.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) OverflowError(v.VarType(), kind);
        return Variant(float(d));
    }
    case varDouble: return Variant(v.ToDouble());
    case varCurrency: return Variant(v.ToCurrency());
    case varDate: return Variant::FromDateTime(v.ToDateTime());
    case varBoolean: return Variant(v.ToBool());
    case varString: return Variant(v.ToString());
    case varOleStr: return Variant::FromWide(v.ToString());
    case varFMTBcd: return Variant::FromBcd(v.ToBcd());
    case varSQLTimeStamp: return Variant::FromSQLTimeStamp(v.ToSQLTimeStamp());
    case varUString: {
        Variant r(v.ToString());
        r.m_type = varUString;
        return r;
    }
    default: CastError(v.VarType(), kind);
    }
}

// Null gives an empty string instead of a cast error; Empty already gives one through ToString.
QString VarToStr(const Variant& v) { return v.IsNull() ? QString() : v.ToString(); }

QString VarToStrDef(const Variant& v, const QString& def) { return v.IsNull() ? def : v.ToString(); }

TDateTime VarToDateTime(const Variant& v) { return v.ToDateTime(); }

Variant VarFromDateTime(TDateTime v) { return Variant::FromDateTime(v); }

// ---- comparison -----------------------------------------------------------------------------

namespace {

Variant ZeroOf(TVarType kind)
{
    if (VarTypeIsStr(kind)) return VarAsType(Variant(QString()), kind);
    switch (kind) {
    case varBoolean: return Variant(false);
    case varDate: return Variant::FromDateTime(0);
    case varCurrency: return Variant(Currency{});
    case varSingle: return Variant(0.0f);
    case varDouble: return Variant(0.0);
    case varFMTBcd: return Variant::FromBcd(IntegerToBcd(0));
    case varSQLTimeStamp: return Variant::FromSQLTimeStamp(DateTimeToSQLTimeStamp(0));
    default: break;
    }
    if (IsIntKind(kind)) return Variant::FromInteger(0, kind);
    return Variant();
}

// A string read as a number: an int64 when it is an integer text, else a double.
Variant NumberFromString(const Variant& v)
{
    std::int64_t i = 0;
    if (TryParseInt64(v.ToString(), i)) return Variant(static_cast<long long>(i));
    double d = 0;
    if (TryParseDouble(v.ToString(), d)) return Variant(d);
    // Text that is neither form raises a cast error naming varDouble.
    CastError(v.VarType(), varDouble);
}

// Kinds that compare without floating-point error.
bool IsExactNumber(TVarType t) { return IsIntKind(t) || t == varBoolean || t == varCurrency || t == varFMTBcd; }

bool IsDateKind(TVarType t) { return t == varDate || t == varSQLTimeStamp; }

// Scaled by 10,000 so that currency and integers compare exactly.
int128 ExactScaled(const Variant& v)
{
    if (v.VarType() == varCurrency) return v.ToCurrency().Scaled;
    if (v.VarType() == varBoolean) return v.ToBool() ? -Currency::Scale : 0;
    // Integer 3 gives 30000, matching Currency 3.0000; Boolean True gives -10000.
    return int128(v.ToInt64()) * Currency::Scale;
}

template <class T>
int Sign3(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

// -1, 0, 1; or 2 when the pair is unequal without an order (Null against a value).
int Relate(const Variant& x, const Variant& y)
{
    // Check order decides the results. Null is tested before Empty, so Null against Empty gives 2.
    // Empty takes the other side's zero, so Empty equals 0 and equals "".
    if (x.IsArray() || y.IsArray() || x.VarType() == varError || y.VarType() == varError) InvalidOp();
    if (x.IsNull() || y.IsNull()) return x.IsNull() && y.IsNull() ? 0 : 2;
    if (x.IsEmpty() && y.IsEmpty()) return 0;
    if (x.IsEmpty()) return Relate(ZeroOf(y.VarType()), y);
    if (y.IsEmpty()) return Relate(x, ZeroOf(x.VarType()));
    const TVarType a = x.VarType(), b = y.VarType();
    const bool aStr = VarTypeIsStr(a), bStr = VarTypeIsStr(b);
    if (aStr && bStr) {
        // Two strings compare case-sensitively by UTF-16 code units.
        const int c = QString::compare(x.ToString(), y.ToString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // A Boolean against a string goes through ToBool, so "true" equals True, and "abc" raises a
    // cast error.
    if (a == varBoolean && (b == varBoolean || bStr)) return Sign3(x.ToBool(), y.ToBool());
    if (b == varBoolean && aStr) return Sign3(x.ToBool(), y.ToBool());
    // Dates are tested before strings become numbers, so a string against a date is read as date
    // text.
    if (IsDateKind(a) || IsDateKind(b)) return Sign3(x.ToDateTime(), y.ToDateTime());
    // Other strings become numbers, so "10" against Integer 9 gives 1. Exact kinds compare as BCD
    // when either side is BCD, otherwise as int128 scaled values; anything else compares as
    // doubles.
    if (aStr) return Relate(NumberFromString(x), y);
    if (bStr) return Relate(x, NumberFromString(y));
    if (IsExactNumber(a) && IsExactNumber(b)) {
        if (a == varFMTBcd || b == varFMTBcd) return BcdCompare(x.ToBcd(), y.ToBcd());
        return Sign3(ExactScaled(x), ExactScaled(y));
    }
    return Sign3(x.ToDouble(), y.ToDouble());
}

}  // namespace

bool operator==(const Variant& a, const Variant& b)
{
    if (IsIntKind(a.m_type) && IsIntKind(b.m_type)) return a.m_int == b.m_int;  // the common cases, at once
    // The fast paths match Relate: two integers compare by value, and QString equality is the same
    // as a case-sensitive compare.
    if (VarTypeIsStr(a.m_type) && VarTypeIsStr(b.m_type)) return a.m_string == b.m_string;
    return Relate(a, b) == 0;
}

bool operator<(const Variant& a, const Variant& b)
{
    if (IsIntKind(a.m_type) && IsIntKind(b.m_type)) return a.m_int < b.m_int;
    if (VarTypeIsStr(a.m_type) && VarTypeIsStr(b.m_type)) return QString::compare(a.m_string, b.m_string) < 0;
    const int r = Relate(a, b);
    // Null sorts below every non-Null value; Null against Null gives 0, so it is not less.
    return r == -1 || (r == 2 && a.IsNull());
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b)
{
    switch (Relate(a, b)) {
    case -1: return TVariantRelationship::vrLessThan;
    case 0: return TVariantRelationship::vrEqual;
    case 1: return TVariantRelationship::vrGreaterThan;
    // Result 2, Null against a value, maps to vrNotEqual.
    default: return TVariantRelationship::vrNotEqual;
    }
}

// ---- arithmetic -----------------------------------------------------------------------------

namespace {

enum class Op { Add, Sub, Mul, Div };

[[noreturn]] void ZeroDivide() { throw EVariantOverflowError("Division by zero"); }

// Overflow beyond int64 throws. Otherwise the result is Integer when it fits int32 and neither
// operand was Int64, else Int64. Word 65535 + Byte 1 gives Integer 65536, and Integer 2147483647 +
// 1 gives Int64 2147483648.
Variant IntegerResult(int128 r, bool wide)
{
    if (!FitsInt64(r)) throw EVariantOverflowError("Arithmetic overflow");
    if (!wide && r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max())
        return Variant(int(r));
    return Variant(static_cast<long long>(r));
}

Variant Arith(Op op, const Variant& x, const Variant& y)
{
    if (x.IsArray() || y.IsArray() || x.VarType() == varError || y.VarType() == varError) InvalidOp();
    // Null propagates through every operation, and Empty with Empty gives Empty.
    if (x.IsNull() || y.IsNull()) return Variant::Null();
    if (x.IsEmpty() && y.IsEmpty()) return Variant();
    const bool xStr = VarIsStr(x), yStr = VarIsStr(y);
    if (op == Op::Add) {
        // Addition concatenates only when the other side is a string or Empty, and Empty + string
        // returns the string. "1" + 2 is numeric and gives Double 3.
        if (xStr && (yStr || y.IsEmpty())) return Variant(x.ToString() + y.ToString());
        if (yStr && x.IsEmpty()) return y;
    }
    // Empty acts as Integer 0, and strings become numbers.
    Variant a = x.IsEmpty() ? Variant(0) : (xStr ? NumberFromString(x) : x);
    Variant b = y.IsEmpty() ? Variant(0) : (yStr ? NumberFromString(y) : y);
    const TVarType ta = a.VarType(), tb = b.VarType();
    // Any string operand forces floating-point evaluation even when it parsed as int64, so "2" * 3
    // gives Double 6.
    const bool floating = xStr || yStr || ta == varDouble || tb == varDouble || ta == varSingle || tb == varSingle;
    const bool date = IsDateKind(ta) || IsDateKind(tb);
    // BCD arithmetic applies when either side is BCD and no float or date is involved; BCD
    // overflow is raised as a variant overflow error.
    if (!floating && !date && (ta == varFMTBcd || tb == varFMTBcd)) {
        const TBcd ba = a.ToBcd(), bb = b.ToBcd();
        try {
            switch (op) {
            case Op::Add: return Variant::FromBcd(BcdAdd(ba, bb));
            case Op::Sub: return Variant::FromBcd(BcdSubtract(ba, bb));
            case Op::Mul: return Variant::FromBcd(BcdMultiply(ba, bb));
            case Op::Div:
                if (BcdCompare(bb, IntegerToBcd(0)) == 0) ZeroDivide();
                return Variant::FromBcd(BcdDivide(ba, bb));
            }
        } catch (const EBcdOverflowException&) {
            throw EVariantOverflowError("Arithmetic overflow");
        }
    }
    // Division is never done in integers, so Integer 7 / 2 gives Double 3.5. Pure currency
    // division stays exact: Currency 1 / Integer 3 gives 10000*10000/30000 = 3333.33, which rounds
    // to 3333, that is 0.3333.
    if (floating || date || op == Op::Div) {
        const bool currency = !floating && !date && (ta == varCurrency || tb == varCurrency);
        if (currency) {
            const int128 sa = ExactScaled(a), sb = ExactScaled(b);
            if (sb == 0) ZeroDivide();
            const int128 r = DivRoundEven(sa * Currency::Scale, sb);
            if (!FitsInt64(r)) throw EVariantOverflowError("Arithmetic overflow");
            return Variant(Currency::FromScaled(std::int64_t(r)));
        }
        const double da = a.ToDouble(), db = b.ToDouble();
        double r = 0;
        switch (op) {
        case Op::Add: r = da + db; break;
        case Op::Sub: r = da - db; break;
        case Op::Mul: r = da * db; break;
        case Op::Div:
            if (db == 0) ZeroDivide();
            r = da / db;
            break;
        }
        // Date + number and date - number give a Date, while date - date and dates under * or /
        // give a Double. A float operand makes any result Double.
        const bool dateResult =
            !floating && date && (op == Op::Add || (op == Op::Sub && !(IsDateKind(ta) && IsDateKind(tb))));
        return dateResult ? Variant::FromDateTime(r) : Variant(r);
    }
    if (ta == varCurrency || tb == varCurrency) {
        const int128 sa = ExactScaled(a), sb = ExactScaled(b);
        int128 r = 0;
        switch (op) {
        case Op::Add: r = sa + sb; break;
        case Op::Sub: r = sa - sb; break;
        // Currency multiplication divides the scaled product by Scale with half-even rounding: 1.5
        // * 2.5 gives 15000*25000/10000 = 37500, that is 3.75.
        case Op::Mul: r = DivRoundEven(sa * sb, Currency::Scale); break;
        case Op::Div: break;  // handled above
        }
        if (!FitsInt64(r)) throw EVariantOverflowError("Arithmetic overflow");
        return Variant(Currency::FromScaled(std::int64_t(r)));
    }
    // Booleans count as -1 or 0. The int128 operands keep even Int64 * Int64 from overflowing
    // before IntegerResult checks the range.
    const int128 ia = a.VarType() == varBoolean ? (a.ToBool() ? -1 : 0) : a.ToInt64();
    const int128 ib = b.VarType() == varBoolean ? (b.ToBool() ? -1 : 0) : b.ToInt64();
    const bool wide = ta == varInt64 || tb == varInt64;
    switch (op) {
    case Op::Add: return IntegerResult(ia + ib, wide);
    case Op::Sub: return IntegerResult(ia - ib, wide);
    // Only multiplication reaches this default, because division returned earlier.
    default: return IntegerResult(ia * ib, wide);
    }
}

}  // namespace

Variant operator+(const Variant& a, const Variant& b) { return Arith(Op::Add, a, b); }
Variant operator-(const Variant& a, const Variant& b) { return Arith(Op::Sub, a, b); }
Variant operator*(const Variant& a, const Variant& b) { return Arith(Op::Mul, a, b); }
Variant operator/(const Variant& a, const Variant& b) { return Arith(Op::Div, a, b); }

Variant Variant::operator-() const
{
    // Null and Empty are returned unchanged. Other values compute 0 - x through Arith, so the kind
    // may change: Integer minimum becomes Int64, Boolean True becomes Integer 1, and "5" becomes
    // Double -5.
    if (IsNull() || IsEmpty()) return *this;
    if (IsArray() || m_type == varError) InvalidOp();
    return Arith(Op::Sub, Variant(0), *this);
}

// ---- arrays ---------------------------------------------------------------------------------

Variant VarArrayCreate(const std::vector<TVarArrayBound>& bounds, TVarType elementType)
{
    // Needs at least one dimension, and the element type must be varVariant or a scalar kind other
    // than Empty or Null.
    if (bounds.empty() || (elementType != varVariant && !IsScalarKind(elementType)) || elementType == varEmpty ||
        elementType == varNull)
        throw EVariantArrayCreateError("Error creating variant or safe array");
    std::size_t total = 1;
    for (const TVarArrayBound& b : bounds) {
        // Negative counts are rejected and the highest index must fit int, so HighBound cannot
        // overflow; a count of zero is allowed.
        if (b.ElementCount < 0 || std::int64_t(b.LowBound) + b.ElementCount - 1 > std::numeric_limits<int>::max())
            throw EVariantArrayCreateError("Error creating variant or safe array");
        total *= std::size_t(b.ElementCount);
        // The cap is checked after each multiply, so the running product cannot overflow size_t.
        if (total > kMaxArrayElements) throw EVariantArrayCreateError("Variant array too large");
    }
    Variant v;
    auto data = std::make_shared<Variant::ArrayData>();
    data->Bounds = bounds;
    // Typed arrays are filled with their kind's zero, and varVariant arrays with Empty.
    data->Items.assign(total, elementType == varVariant ? Variant() : ZeroOf(elementType));
    new (&v.m_array) std::shared_ptr<Variant::ArrayData>(std::move(data));
    v.m_type = varArray | elementType;
    return v;
}

Variant VarArrayCreate(int lowBound, int highBound, TVarType elementType)
{
    // Takes inclusive bounds and computes the count in int64, so (1, 0) gives zero elements and a
    // highBound below lowBound - 1 fails.
    return VarArrayCreate({TVarArrayBound{lowBound, int(std::int64_t(highBound) - lowBound + 1)}}, elementType);
}

Variant VarArrayOf(const std::vector<Variant>& values)
{
    // An empty vector gives bounds 0..-1 with no elements; items are stored as given, with no
    // conversion.
    Variant v = VarArrayCreate(0, int(values.size()) - 1, varVariant);
    v.MutableArray().Items = values;
    return v;
}

Variant VarArrayOf(std::initializer_list<Variant> values)
{
    return VarArrayOf(std::vector<Variant>(values));
}

const Variant::ArrayData& Variant::Array() const
{
    if (!IsArray()) throw EVariantInvalidOpError("Variant is not an array");
    return *m_array;
}

Variant::ArrayData& Variant::MutableArray()
{
    if (!IsArray()) throw EVariantInvalidOpError("Variant is not an array");
    // Copy-on-write: shared data is cloned before it is handed out, so writes never show through
    // other Variants that hold it. The clone's items are Variant copies that still share their own
    // nested data.
    if (m_array.use_count() > 1) m_array = std::make_shared<ArrayData>(*m_array);
    return *m_array;
}

int Variant::DimCount() const { return IsArray() ? int(m_array->Bounds.size()) : 0; }

int Variant::LowBound(int dim) const
{
    const ArrayData& a = Array();
    // Dimensions are numbered from 1.
    if (dim < 1 || dim > int(a.Bounds.size())) throw EVariantInvalidOpError("Variant array bounds error");
    return a.Bounds[dim - 1].LowBound;
}

int Variant::HighBound(int dim) const
{
    const ArrayData& a = Array();
    if (dim < 1 || dim > int(a.Bounds.size())) throw EVariantInvalidOpError("Variant array bounds error");
    // For an empty dimension this gives LowBound - 1.
    return a.Bounds[dim - 1].LowBound + a.Bounds[dim - 1].ElementCount - 1;
}

std::size_t Variant::FlatIndex(std::initializer_list<int> indexes) const
{
    const ArrayData& a = Array();
    if (indexes.size() != a.Bounds.size()) throw EVariantBadIndexError("Variant or safe array index out of bounds");
    std::size_t flat = 0;
    auto b = a.Bounds.begin();
    for (int index : indexes) {
        const std::int64_t offset = std::int64_t(index) - b->LowBound;
        if (offset < 0 || offset >= b->ElementCount)
            throw EVariantBadIndexError("Variant or safe array index out of bounds");
        // Row-major order with the first index most significant: for bounds [0..1]x[0..2], the
        // indexes {1, 2} give 1*3+2 = 5. The number of indexes must equal the number of
        // dimensions.
        flat = flat * std::size_t(b->ElementCount) + std::size_t(offset);
        ++b;
    }
    return flat;
}

Variant Variant::GetElement(std::initializer_list<int> indexes) const
{
    return Array().Items[FlatIndex(indexes)];
}

void Variant::PutElement(std::initializer_list<int> indexes, const Variant& value)
{
    // Validates the index and converts the value before MutableArray runs, so a failed conversion
    // leaves the array untouched and unshared. Typed arrays keep a single element kind because
    // every stored value is converted to it.
    const std::size_t flat = FlatIndex(indexes);
    const TVarType element = ElementType();
    Variant converted = element == varVariant ? value : VarAsType(value, element);
    MutableArray().Items[flat] = std::move(converted);
}

const std::vector<Variant>& Variant::Elements() const { return Array().Items; }

void VarArrayRedim(Variant& v, int highBound)
{
    // Works on one-dimensional arrays only and keeps the lower bound; highBound = low - 1 empties
    // the array.
    if (v.DimCount() != 1) throw EVariantInvalidOpError("Variant array bounds error");
    const int low = v.LowBound(1);
    const std::int64_t count = std::int64_t(highBound) - low + 1;
    if (count < 0 || std::size_t(count) > kMaxArrayElements) throw EVariantArrayCreateError("Error creating variant or safe array");
    const TVarType element = v.ElementType();
    Variant::ArrayData& a = v.MutableArray();
    // Shrinking drops items from the end, and growing fills with the element kind's zero or Empty.
    // The bound is updated only after the resize, so a failed resize leaves the bounds matching
    // the items.
    a.Items.resize(std::size_t(count), element == varVariant ? Variant() : ZeroOf(element));
    a.Bounds[0].ElementCount = int(count);
}

}  // namespace platform
