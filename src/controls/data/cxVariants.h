// The data layer's rules over the platform variant: one ordering and equality for every cell
// value, filter operand and lookup key; a few kind tests; one-dimensional variant arrays; the
// binary primitives of the data layer's streams and the self-describing variant stream.
//
// ---- Ordering (CompareVariants) -----------------------------------------------------------------
// Scalars, first matching row wins:
//   1. a Empty: 0 when b is Empty, else -1.        2. b Empty: +1.
//   3. a = b by the variant's own equality (Null = Null): 0.
//   4. a Null: -1.                                   5. b Null: +1.
//   6. a < b by the variant's own order: -1, otherwise +1.
//   7. a variant error raised by rows 3 or 6 (text that is no number against a number): -1.
// So Empty sorts first, then Null, then the values; a pair that cannot be compared gives -1 in
// both orders. This is NOT a strict weak ordering: never hand it to std::sort, std::map or a
// binary search over values of mixed kinds.
// Arrays: an array sorts after any scalar; two arrays of different length give the difference
// of their high bounds (not its sign); else the first non-zero element comparison, each array
// read from its own low bound.
//
// ---- Variant stream -----------------------------------------------------------------------------
//   code  name      after the code                        written for                read back as
//   0     Null      -                                     Null                       Null
//   1     List      count (as codes 2/3/4/19), elements   one-dimensional array      array [0..n-1]
//   2     Int8      1 byte                                integers -128..127         ShortInt
//   3     Int16     2 bytes                               integers -32768..32767     SmallInt
//   4     Int32     4 bytes                               other 32-bit integers      Integer
//   5     Extended  10-byte x87 extended                  Double                     Double
//   6     String    1-byte length, bytes                  ANSI text up to 255 bytes; any other kind as text
//   8/9   False/True -                                    Boolean                    Boolean
//   12    LString   Int32 length, bytes                   longer ANSI text           ANSI string
//   13    Nil       -                                     Empty                      Empty
//   15    Single    4 bytes                               Single                     Single
//   16    Currency  Int64 amount * 10,000                 Currency                   Currency
//   17    Date      8-byte double                         Date; an SQL time stamp    Date
//   18    WString   Int32 count, UTF-16 units             wide string                wide string
//   19    Int64     8 bytes                               integers beyond 32 bits    Int64
// Numbers are little-endian; ANSI text is in the default ANSI code page (UTF-8 here). Other codes
// raise EReadError "Stream read error"; counts and lengths beyond what the stream holds raise it
// too, before anything is allocated, and so does a date outside the years 1 to 9999 (or NaN). An array of more dimensions, or a kind that has no text,
// raises EWriteError "Stream write error".
#pragma once

#include "platform/Classes.h"
#include "platform/Variants.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace cx {

using platform::TStream;
using platform::TVarType;
using platform::Variant;

// ---- ordering and equality ----------------------------------------------------------------------

int CompareScalarVariants(const Variant& a, const Variant& b);
int CompareVariantArrays(const Variant& a, const Variant& b);
int CompareVariants(const Variant& a, const Variant& b);
inline bool VariantsEqual(const Variant& a, const Variant& b) { return CompareVariants(a, b) == 0; }
// Equality where a Boolean must not equal a number: with a Boolean on either side (and no Null)
// both sides are compared as texts, so true matches "True" but not 1. A variant error gives false.
bool VariantsMatchExactly(const Variant& a, const Variant& b);

// Date or SQL time stamp.
bool IsDateVarType(TVarType kind);
bool IsDateVariant(const Variant& v);
// The platform's numbers, or FMTBcd.
bool IsNumberVariant(const Variant& v);
// Currency or FMTBcd.
bool IsCurrencyVarType(TVarType kind);
// Null, or a string equal to "".
bool IsNullOrEmptyText(const Variant& v);

// ---- one-dimensional arrays of variants, low bound 0 ----------------------------------------------

Variant MakeVariantPair(const Variant& a, const Variant& b);
Variant MakeVariantList(const Variant& a);
// The list grows by one element at its end (its elements keep their indices from the low bound).
void AppendVariantToList(Variant& list, const Variant& a);

// ---- stream primitives (a short stream raises EReadError) -----------------------------------------

bool ReadStreamBoolean(TStream& stream);
void WriteStreamBoolean(TStream& stream, bool value);
std::uint8_t ReadStreamByte(TStream& stream);
void WriteStreamByte(TStream& stream, std::uint8_t value);
std::int16_t ReadStreamInt16(TStream& stream);
void WriteStreamInt16(TStream& stream, std::int16_t value);
std::uint16_t ReadStreamWord(TStream& stream);
void WriteStreamWord(TStream& stream, std::uint16_t value);
std::int32_t ReadStreamInt32(TStream& stream);
void WriteStreamInt32(TStream& stream, std::int32_t value);
std::int64_t ReadStreamInt64(TStream& stream);
void WriteStreamInt64(TStream& stream, std::int64_t value);
platform::Currency ReadStreamCurrency(TStream& stream);
void WriteStreamCurrency(TStream& stream, platform::Currency value);
platform::TDateTime ReadStreamDateTime(TStream& stream);
void WriteStreamDateTime(TStream& stream, platform::TDateTime value);
// The 80-bit x87 format; held as a double in memory (read values round to nearest).
double ReadStreamExtended(TStream& stream);
void WriteStreamExtended(TStream& stream, double value);
// Int32 byte count, then the bytes; read as the default ANSI code page.
QString ReadStreamAnsiText(TStream& stream);
void WriteStreamAnsiText(TStream& stream, const QString& text);
// Int32 character count, then UTF-16 code units.
QString ReadStreamWideText(TStream& stream);
void WriteStreamWideText(TStream& stream, const QString& text);

// The 10 bytes of the x87 extended form of a double, and back.
void DoubleToExtendedBytes(double value, std::uint8_t out[10]);
double ExtendedBytesToDouble(const std::uint8_t in[10]);

// ---- variant stream ---------------------------------------------------------------------------------

enum TcxVariantStreamCode : std::uint8_t {
    vscNull = 0, vscList = 1, vscInt8 = 2, vscInt16 = 3, vscInt32 = 4, vscExtended = 5, vscString = 6,
    vscFalse = 8, vscTrue = 9, vscLString = 12, vscNil = 13, vscSingle = 15, vscCurrency = 16,
    vscDate = 17, vscWString = 18, vscInt64 = 19,
};

void WriteStreamVariant(TStream& stream, const Variant& v);
Variant ReadStreamVariant(TStream& stream);
inline void ReadStreamVariant(TStream& stream, Variant& v) { v = ReadStreamVariant(stream); }

}  // namespace cx
