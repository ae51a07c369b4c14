#pragma once

#include "extended.h"

#include <cstdint>

// A positive value rounded to the 15 significant digits the wizard writes, ties to even:
// digits * 10^(exponent - 14), with 10^14 <= digits < 10^15.
struct Decimal15
{
    std::uint64_t digits = 0;
    int exponent = 0;
};

Decimal15 roundTo15Digits(Extended positive);
