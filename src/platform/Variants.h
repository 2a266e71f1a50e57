// Variant: the runtime's self-describing value. Empty and Null are different values; every kind
// has the code the streams and the Parts use. Strings are QString (the kind tells ANSI from wide
// text), currency is a 64-bit integer scaled by 10,000, dates are TDateTime.
//
// ---- Conversion table (VarAsType and the To... members) ----------------------------------------
// "int" is any of smallint, integer, shortint, byte, word, longword, int64; a result outside the
// target's range raises EVariantOverflowError; a source that cannot become the target raises
// EVariantTypeCastError. Rounding to integers and to currency is half to even.
//
//   from \ to  | int               | single/double    | currency           | date          | boolean        | string
//   -----------+-------------------+------------------+--------------------+---------------+----------------+---------------------------
//   Empty      | 0                 | 0                | 0                  | 0 (30/12/1899)| false          | ""
//   Null       | cast error        | cast error       | cast error         | cast error    | cast error     | cast error (VarToStr: "")
//   int        | range-checked     | exact            | value * 10,000     | days          | value <> 0     | decimal digits
//   double     | rounded           | as is (single: ~)| rounded to 4 dec.  | as is         | value <> 0     | FloatToStr, locale decimal
//   currency   | rounded           | value / 10,000   | as is              | value/10,000  | value <> 0     | up to 4 decimals, locale decimal
//   date       | rounded           | as is            | rounded to 4 dec.  | as is         | value <> 0     | ShortDateFormat + time (omitted at midnight)
//   boolean    | true -1, false 0  | -1.0 / 0.0       | -1 / 0             | -1 / 0        | as is          | "True" / "False"
//   string     | integer text, else number text rounded; else cast error | number text (locale decimal separator) | date text | "True"/"False" any case, or a number; else cast error | as is
//   FMTBcd     | rounded           | nearest          | rounded to 4 dec.  | as double     | value <> 0     | BcdToStr (no trailing zeros)
//   time stamp | the date, rounded | the date         | the date           | the date      | the date <> 0  | the date's text
//   error      | cast error        | cast error       | cast error         | cast error    | cast error     | cast error
//   array      | cast error        | cast error       | cast error         | cast error    | cast error     | cast error
// To FMTBcd: Empty 0, ints and currency exactly, doubles and dates by their 15 significant
// digits, boolean -1/0, a string by its number text (else cast error); a time stamp is a cast
// error. To a time stamp: whatever converts to a date, by that date.
// Any kind converts to Empty and to Null. Number texts allow blanks around them; integer texts
// allow "$" hexadecimal. NaN and infinities do not become integers or currency (overflow).
//
// ---- Comparison table (==, <, VarCompareValue) -------------------------------------------------
// First matching row wins. Comparing an array or an error value raises EVariantInvalidOpError;
// a conversion that fails raises EVariantTypeCastError (callers that order values catch it).
//   1. Null with Null: equal. Null with anything else: not equal, and Null is the lesser.
//   2. Empty with Empty: equal. Empty with another kind: the Empty becomes that kind's zero ("",
//      false, 0, date 0) and row 3 on applies.
//   3. string with string: case-sensitive, by UTF-16 code units.
//   4. boolean with boolean: false < true.
//   5. boolean with string: the string becomes a boolean, then row 4.
//   6. date (or time stamp) with date, number or string: as doubles (a string is read as a date).
//   7. string with a number: the string is read as a number, then row 8.
//   8. numbers (int, boolean as -1/0, currency, FMTBcd, single, double): exactly when both are
//      int, boolean, currency or FMTBcd; as doubles otherwise.
//
// ---- Arithmetic (+ - * /) ----------------------------------------------------------------------
// Null with anything gives Null; Empty acts as the other side's zero (Empty with Empty: Empty).
// string + string concatenates; otherwise strings are read as numbers. Result kind: double when a
// double, single or string takes part; else date for date +/- number (date - date is a double);
// else FMTBcd when an FMTBcd takes part (exact; / to 18 decimals); else currency when a currency
// takes part (also for /); a time stamp counts as a date; else integer when it fits 32 bits and
// no int64 took part, int64 otherwise; / of two ints gives a double. Division by zero and int64
// overflow raise EVariantOverflowError.
#pragma once

#include "platform/Currency.h"
#include "platform/DateUtils.h"
#include "platform/SqlTimSt.h"
#include "platform/SysUtils.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace platform {

using TVarType = std::uint16_t;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;  // wide text
constexpr TVarType varError = 0x000A;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;  // only as an array's element kind
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varString = 0x0100;   // ANSI text
constexpr TVarType varUString = 0x0102;  // Unicode text
// The database library's two kinds, with fixed codes of our own above the runtime's.
constexpr TVarType varSQLTimeStamp = 0x010F;
constexpr TVarType varFMTBcd = 0x0110;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;

class EVariantError : public Exception { public: using Exception::Exception; };
class EVariantTypeCastError : public EVariantError { public: using EVariantError::EVariantError; };
class EVariantOverflowError : public EVariantError { public: using EVariantError::EVariantError; };
class EVariantInvalidOpError : public EVariantError { public: using EVariantError::EVariantError; };
class EVariantBadIndexError : public EVariantError { public: using EVariantError::EVariantError; };
class EVariantArrayCreateError : public EVariantError { public: using EVariantError::EVariantError; };

struct TBcd;  // FMTBcd.h

struct TVarArrayBound {
    int LowBound = 0;
    int ElementCount = 0;
};

class Variant {
public:
    Variant() noexcept : m_int(0) {}  // Empty
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();
    Variant(bool v);
    Variant(int v);
    Variant(unsigned v);        // longword
    Variant(long v);            // int64
    Variant(long long v);       // int64
    Variant(float v);
    Variant(double v);
    Variant(Currency v);
    Variant(const QString& v);  // ANSI string kind (varString)
    Variant(const char* utf8);  // ANSI string kind
    static Variant Null();
    static Variant FromDateTime(TDateTime v);
    static Variant FromWide(const QString& v);  // varOleStr
    static Variant FromError(std::int32_t code);
    static Variant FromBcd(const TBcd& v);                 // varFMTBcd
    static Variant FromSQLTimeStamp(const TSQLTimeStamp& v);  // varSQLTimeStamp
    // An integer of a given integer kind; raises EVariantOverflowError when it does not fit.
    static Variant FromInteger(std::int64_t v, TVarType kind);

    TVarType VarType() const { return m_type; }
    TVarType ElementType() const { return m_type & varTypeMask; }  // of an array: its elements'
    bool IsEmpty() const { return m_type == varEmpty; }
    bool IsNull() const { return m_type == varNull; }
    bool IsArray() const { return (m_type & varArray) != 0; }

    // Conversions by the table above.
    std::int64_t ToInt64() const;
    int ToInt() const;
    double ToDouble() const;
    Currency ToCurrency() const;
    TDateTime ToDateTime() const;
    bool ToBool() const;
    QString ToString() const;
    TBcd ToBcd() const;
    TSQLTimeStamp ToSQLTimeStamp() const;

    // ---- arrays ----
    int DimCount() const;
    int LowBound(int dim = 1) const;   // EVariantInvalidOpError for a bad dimension
    int HighBound(int dim = 1) const;
    Variant GetElement(std::initializer_list<int> indexes) const;  // EVariantBadIndexError
    Variant GetElement(int index) const { return GetElement({index}); }
    // The value is converted to the element kind (varVariant keeps it as it is).
    void PutElement(std::initializer_list<int> indexes, const Variant& value);
    void PutElement(int index, const Variant& value) { PutElement({index}, value); }
    // Elements of a one-dimensional array in index order.
    const std::vector<Variant>& Elements() const;

    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator<(const Variant& a, const Variant& b);
    friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }
    friend bool operator>(const Variant& a, const Variant& b) { return b < a; }
    friend bool operator<=(const Variant& a, const Variant& b) { return !(b < a); }
    friend bool operator>=(const Variant& a, const Variant& b) { return !(a < b); }
    friend Variant operator+(const Variant& a, const Variant& b);
    friend Variant operator-(const Variant& a, const Variant& b);
    friend Variant operator*(const Variant& a, const Variant& b);
    friend Variant operator/(const Variant& a, const Variant& b);
    Variant operator-() const;

private:
    struct ArrayData {
        std::vector<TVarArrayBound> Bounds;
        std::vector<Variant> Items;  // last dimension varies fastest
    };
    friend Variant VarArrayCreate(const std::vector<TVarArrayBound>& bounds, TVarType elementType);
    friend Variant VarAsType(const Variant& v, TVarType kind);
    friend void VarArrayRedim(Variant& v, int highBound);
    friend Variant VarArrayOf(const std::vector<Variant>& values);
    std::size_t FlatIndex(std::initializer_list<int> indexes) const;
    const ArrayData& Array() const;
    ArrayData& MutableArray();
    void Destroy() noexcept;
    void CopyFrom(const Variant& other);
    void MoveFrom(Variant&& other) noexcept;

    TVarType m_type = varEmpty;
    union {
        std::int64_t m_int;                   // ints, boolean (0/1), currency (scaled), error
        double m_double;                      // single, double, date
        QString m_string;                     // the string kinds
        std::shared_ptr<ArrayData> m_array;   // arrays, shared until written (copy on write)
        std::shared_ptr<const TBcd> m_bcd;    // FMTBcd, never written
        TSQLTimeStamp m_stamp;
    };
};

enum class TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

inline Variant Null() { return Variant::Null(); }
inline Variant Unassigned() { return Variant(); }

inline TVarType VarType(const Variant& v) { return v.VarType(); }
inline bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
inline bool VarIsClear(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsArray(const Variant& v) { return v.IsArray(); }
inline bool VarIsType(const Variant& v, TVarType kind) { return v.VarType() == kind; }
bool VarTypeIsStr(TVarType kind);
bool VarTypeIsOrdinal(TVarType kind);  // the integer kinds and boolean
bool VarTypeIsFloat(TVarType kind);    // single, double, currency
inline bool VarIsStr(const Variant& v) { return VarTypeIsStr(v.VarType()); }
inline bool VarIsOrdinal(const Variant& v) { return VarTypeIsOrdinal(v.VarType()); }
inline bool VarIsFloat(const Variant& v) { return VarTypeIsFloat(v.VarType()); }
inline bool VarIsNumeric(const Variant& v) { return VarIsOrdinal(v) || VarIsFloat(v); }
QString VarTypeAsText(TVarType kind);  // "Integer", "String", "Array of Variant", ...

Variant VarAsType(const Variant& v, TVarType kind);
// Null gives "" here; every other kind as the table says.
QString VarToStr(const Variant& v);
QString VarToStrDef(const Variant& v, const QString& def);  // def for Null
TDateTime VarToDateTime(const Variant& v);
Variant VarFromDateTime(TDateTime v);
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);

Variant VarArrayCreate(const std::vector<TVarArrayBound>& bounds, TVarType elementType);
// One dimension lowBound..highBound; highBound = lowBound - 1 makes an empty array.
Variant VarArrayCreate(int lowBound, int highBound, TVarType elementType);
Variant VarArrayOf(std::initializer_list<Variant> values);  // [0..n-1] of varVariant
Variant VarArrayOf(const std::vector<Variant>& values);
inline int VarArrayDimCount(const Variant& v) { return v.DimCount(); }
inline int VarArrayLowBound(const Variant& v, int dim) { return v.LowBound(dim); }
inline int VarArrayHighBound(const Variant& v, int dim) { return v.HighBound(dim); }
// Changes the high bound of a one-dimensional array, keeping the elements that stay.
void VarArrayRedim(Variant& v, int highBound);

}  // namespace platform
