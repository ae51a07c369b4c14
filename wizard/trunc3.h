#pragma once

#include "extended.h"

// v truncated toward zero to three decimals: k times the extended value nearest to 0.001, where k is
// the whole number of thousandths in v * 1000. A product within a millionth of a whole number is that
// number: 0.002 lies a hair below itself, and so does its product, and an argument start + i * step
// carries the roundings of the step, the product and the sum. Any other product is truncated toward
// zero. From about 10^13 thousandths on the spacing of extended values is wider than the millionth,
// and the rule is plain truncation. Throws FloatFault.
Extended Trunc3(Extended v);

// The k of Trunc3(v): a whole number (an extended value, it may lie beyond 64 bits). Throws FloatFault.
Extended Trunc3Thousandths(Extended v);
