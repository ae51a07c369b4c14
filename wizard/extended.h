#pragma once

#include "apperror.h"

#include <limits>

// The wizard's real numbers: 80-bit extended precision, every step rounded to nearest and never
// narrowed to double.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "the wizard needs 80-bit extended numbers");

// An invalid operation, a division by zero or an overflow: the computation stops here and the user
// sees the platform's message for it.
class FloatFault : public AppError
{
public:
    using AppError::AppError;
};

namespace Ext {

// Forgets faults raised by earlier work; every computation that reports faults starts with this.
void clearFaults();
// Throws FloatFault when an invalid operation, a division by zero or an overflow has happened since
// clearFaults. Inexact results and underflow pass silently.
void checkFaults();

// e^v as 2^(v * log2 e): the product, its nearest integer n, 2 to the fraction, scaled by 2^n.
// Throws FloatFault (overflow above about 11356); a very negative v gives 0. Expects clear flags.
Extended exp(Extended v);
// ln u as ln 2 * log2 u. Throws FloatFault: zero is a division by zero, a negative u an invalid
// operation. Expects clear flags.
Extended ln(Extended u);

} // namespace Ext

// x to the power B: 0 for x = 0 (either sign), otherwise e^(B * ln x). Throws FloatFault (a negative
// x is an invalid operation).
Extended Power(Extended x, Extended B);
