#include "trunc3.h"

#include <cmath>

namespace {

// The extended value nearest to a millionth. The distance from a value to a whole number other than
// 0 is a multiple of 2^-64, and none of those lies between this and a millionth itself.
constexpr Extended kMillionth = 1e-6L;

// The whole number of thousandths in `scaled`, the value times 1000.
Extended wholeThousandths(Extended scaled)
{
    // The difference is exact: the two lie within half of each other, or the nearest is 0.
    const Extended nearest = std::rint(scaled);
    return std::fabs(scaled - nearest) < kMillionth ? nearest : std::trunc(scaled);
}

} // namespace

Extended Trunc3Thousandths(Extended v)
{
    Ext::clearFaults();
    volatile Extended product = v * 1000;
    Ext::checkFaults();
    return wholeThousandths(product);
}

Extended Trunc3(Extended v)
{
    // The extended value nearest to a thousandth, slightly below it.
    constexpr Extended kThousandth = 0.001L;
    volatile Extended result = Trunc3Thousandths(v) * kThousandth;
    Ext::checkFaults();
    return result;
}
