#pragma once
// Strict parsing of the numbers written in models.
#include <cstdint>
#include <string_view>

namespace gpss {

// "12", "-1.234", ".25", "+3." ; no exponent, no blanks. False when not a number or too large.
bool parseReal(std::string_view text, double &value);

// "-12", "+7", "300"; false when not an integer. Sets tooLarge when it does not fit in 31 bits.
bool parseInteger(std::string_view text, std::int64_t &value, bool &tooLarge);

} // namespace gpss
