#include "extended.h"

#include <cfenv>
#include <cmath>

namespace Ext {
namespace {

constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The value goes through memory before the flags are read, so the compiler cannot move the
// operation that made it past the test.
inline Extended settled(Extended value)
{
    volatile Extended stored = value;
    return stored;
}

} // namespace

void clearFaults()
{
    // Reading the flags is cheap, clearing them is not: clear only when something is set.
    if (std::fetestexcept(kFaults))
        std::feclearexcept(kFaults);
}

void checkFaults()
{
    const int raised = std::fetestexcept(kFaults);
    if (!raised)
        return;
    std::feclearexcept(kFaults);
    if (raised & FE_INVALID)
        throw FloatFault(QStringLiteral("Invalid floating point operation"));
    if (raised & FE_DIVBYZERO)
        throw FloatFault(QStringLiteral("Floating point division by zero"));
    throw FloatFault(QStringLiteral("Floating point overflow"));
}

#if !defined(__x86_64__) && !defined(__i386__)
#error "the wizard computes with the x87 unit"
#endif

Extended exp(Extended v)
{
    constexpr Extended kLog2e = 1.442695040888963407359924681001892137L;
    const Extended t = settled(v * kLog2e);
    checkFaults();
    const Extended n = std::rint(t); // ties to even, as the processor rounds
    const Extended fraction = t - n; // exact: |fraction| <= 1/2
    Extended power;
    __asm__("f2xm1\n\tfld1\n\tfaddp" : "=t"(power) : "0"(fraction));
    Extended scaled;
    __asm__("fscale" : "=t"(scaled) : "0"(power), "u"(n));
    scaled = settled(scaled);
    checkFaults();
    return scaled;
}

Extended ln(Extended u)
{
    Extended ln2;
    __asm__("fldln2" : "=t"(ln2));
    Extended result;
    // fyl2x: st(1) * log2(st(0)) in one rounding, popping st(1).
    __asm__("fyl2x" : "=t"(result) : "0"(u), "u"(ln2) : "st(1)");
    result = settled(result);
    checkFaults();
    return result;
}

} // namespace Ext

Extended Power(Extended x, Extended B)
{
    if (x == 0)
        return 0;
    Ext::clearFaults();
    const Extended product = Ext::settled(B * Ext::ln(x));
    Ext::checkFaults();
    return Ext::exp(product);
}
