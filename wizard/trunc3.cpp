#include "trunc3.h"

#include "decimalrounding.h"

#include <cmath>

namespace {

// From here on every extended value is a whole number.
constexpr Extended kTwoTo63 = 9223372036854775808.0L;
// The extended value nearest to a millionth. The distance from a value to a whole number other than
// 0 is a multiple of 2^-64, and none of those lies between this and a millionth itself.
constexpr Extended kMillionth = 1e-6L;

// The whole number of thousandths in `scaled`, the value times 1000.
Extended wholeThousandths(Extended scaled)
{
    const Extended truncated = std::trunc(scaled);
    if (!(std::fabs(scaled) < kTwoTo63))
        return truncated;
    const Extended nearest = std::rint(scaled);
    const Extended distance = std::fabs(scaled - nearest); // exact
    // Near zero the 15 digits never read as 0, so the value is truncated too.
    if (distance == 0 || !(distance < kMillionth) || nearest == 0)
        return truncated;
    const Decimal15 written = roundTo15Digits(std::fabs(scaled));
    return written.equals(static_cast<std::uint64_t>(std::fabs(nearest))) ? nearest : truncated;
}

} // namespace

Extended Trunc3(Extended v)
{
    Ext::clearFaults();
    volatile Extended product = v * 1000;
    Ext::checkFaults();
    // The extended value nearest to a thousandth, slightly below it.
    constexpr Extended kThousandth = 0.001L;
    volatile Extended result = wholeThousandths(product) * kThousandth;
    Ext::checkFaults();
    return result;
}
