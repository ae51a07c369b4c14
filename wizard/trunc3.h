#pragma once

#include "extended.h"

// v truncated toward zero to three decimals: k times the extended value nearest to 0.001, where k is
// the whole number of thousandths in v * 1000. A product that reads as a whole number with the 15
// digits the wizard writes, and lies within a millionth of it, is that number (0.002 lies a hair
// below itself, and so does its product); any other product is truncated toward zero. Throws
// FloatFault.
Extended Trunc3(Extended v);
