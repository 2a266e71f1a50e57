// Small text pieces shared by the protocol units: 1-based fields of a payload and repeated fillers.
#pragma once

#include <cstdint>
#include <string>

namespace qel {

// Characters pos..pos+len-1 (1-based) of the text, clipped to its end (empty beyond it).
std::string Copy(const std::string& text, int pos, int len);
// A whole field of a payload: a field that runs past the end counts as missing and raises
// EConvertError, so that a truncated payload never reads as a shorter number.
std::string Field(const std::string& text, int pos, int len);
// A field read as a decimal integer; raises EConvertError.
int FieldToInt(const std::string& text, int pos, int len);
int64_t FieldToInt64(const std::string& text, int pos, int len);
// 10^n in extended precision, exact for the decimal counts the protocol uses.
long double PowerOfTen(int n);
std::string RepeatText(const std::string& filler, int times);

}  // namespace qel
