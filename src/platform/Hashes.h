// Digests of 8-bit texts, shared by the protocol helpers and the data-access objects.
#pragma once

#include <string>

namespace platform {

// MD5 of the text's bytes as 32 upper-case hexadecimal digits.
std::string Md5Hex(const std::string& bytes);

}  // namespace platform
