/*
 * Rounds a positive 80-bit value to 15 significant decimal digits and a decimal exponent, ties to
 * even. roundTo15Digits first tries roundFast, which splits the number into its 64-bit mantissa
 * and binary exponent and divides in 128-bit integers. When that declines, roundSlow has
 * std::to_chars print the value and reads the digits back from the text. Either way the result has
 * the same form, so callers cannot tell which road was taken.
 */
#include "decimalrounding.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint64_t kLow = 100000000000000ULL; // 10^14
constexpr std::uint64_t kHigh = 10 * kLow;         // 10^15

__extension__ typedef unsigned __int128 U128;

U128 power10(int n)
{
    U128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Exact integer rounding of a positive normal extended value, ties to even. False where the
// numbers would not fit into 128 bits; the slow road takes those.
bool roundFast(Extended value, Decimal15 &out)
{
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t mantissa;
    std::uint16_t signExponent;
    // The x87 layout: the low eight bytes hold the mantissa with its leading 1 stored, the next
    // two the sign and the biased exponent.
    std::memcpy(&mantissa, bytes, 8);
    std::memcpy(&signExponent, bytes + 8, 2);
    const int biased = signExponent & 0x7fff;
    if (biased == 0 || biased == 0x7fff || !(mantissa >> 63))
        return false;
    const int e2 = biased - 16383 - 63; // value = mantissa * 2^e2

    // The decimal exponent from the binary one: exact or one too low.
    int exponent = static_cast<int>(std::floor((e2 + 63) * 0.30102999566398119521));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = exponent - 14; // digits = value / 10^k
        U128 quotient, remainder, divisor;
        if (k >= 0) {
            if (e2 >= 0) {
                // 10^38 is below 2^127, and a 64-bit mantissa shifted by at most 63 fits as well,
                // so nothing here wraps.
                if (e2 > 63 || k > 38)
                    return false;
                const U128 scaled = U128(mantissa) << e2;
                divisor = power10(k);
                quotient = scaled / divisor;
                remainder = scaled % divisor;
            } else {
                if (-e2 > 63 || k > 19)
                    return false;
                divisor = power10(k) << -e2;
                quotient = mantissa / divisor;
                remainder = mantissa % divisor;
            }
        } else {
            if (-k > 19 || e2 >= 0 || -e2 > 127)
                return false;
            const U128 scaled = U128(mantissa) * power10(-k);
            const int shift = -e2;
            divisor = U128(1) << shift;
            quotient = scaled >> shift;
            remainder = scaled & (divisor - 1);
        }
        // The guess was too low: the value 10 gives floor(3 * 0.301) = 0 and a quotient of 10^15,
        // so the next attempt uses exponent 1 and gets 10^14.
        if (quotient >= kHigh) {
            ++exponent;
            continue;
        }
        if (quotient < kLow) {
            --exponent;
            continue;
        }
        const U128 twice = remainder * 2; // remainder < divisor < 2^127
        if (twice > divisor || (twice == divisor && (quotient & 1)))
            ++quotient;
        // 999999999999999.5 is a tie on an odd quotient: it goes up to 10^15 and is stored as
        // 10^14 with exponent 15.
        if (quotient == kHigh) {
            quotient = kLow;
            ++exponent;
        }
        out.digits = static_cast<std::uint64_t>(quotient);
        out.exponent = exponent;
        return true;
    }
    return false;
}

// The library's correctly rounded scientific form, for what the fast road does not take.
Decimal15 roundSlow(Extended value)
{
    char buffer[64];
    // Precision 14 means one digit before the point and 14 after it, which makes the 15.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    *result.ptr = '\0';
    Decimal15 out;
    const char *p = buffer;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            out.digits = out.digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (*p == 'e')
        out.exponent = std::atoi(p + 1);
    return out;
}

} // namespace

Decimal15 roundTo15Digits(Extended positive)
{
    Decimal15 out;
    if (!roundFast(positive, out))
        out = roundSlow(positive);
    return out;
}
