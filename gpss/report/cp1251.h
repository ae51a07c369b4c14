#pragma once

#include <string>
#include <string_view>

namespace gpssrept {

// Converts UTF-8 text to Windows code page 1251, the encoding of the report files.
// Characters cp1251 cannot hold, and malformed UTF-8 bytes, become '?'.
std::string utf8ToCp1251(std::string_view utf8);

} // namespace gpssrept
