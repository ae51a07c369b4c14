/*
 * Computes the mean of a sample and its Student confidence interval. summarize() multiplies the
 * standard error by the quantile from studentT(), which finds it by bisection on
 * twoSidedProbability(). That probability comes from the regularized incomplete beta function,
 * evaluated as a continued fraction. The functions share no state.
 */
#include "experimentstats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ExperimentStats {
namespace {

// Continued fraction of the regularized incomplete beta function (modified Lentz).
double betaFraction(double a, double b, double x)
{
    constexpr double tiny = 1e-300;
    constexpr double epsilon = 1e-15;
    double c = 1.0;
    double d = 1.0 - (a + b) * x / (a + 1.0);
    // A denominator near zero is replaced by tiny, here and in the loop, so its reciprocal stays
    // finite.
    if (std::fabs(d) < tiny)
        d = tiny;
    d = 1.0 / d;
    double h = d;
    for (int m = 1; m <= 10000; ++m) {
        const double m2 = 2.0 * m;
        // Each pass applies two terms of the fraction, this one and the one with the minus sign
        // below.
        double aa = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
        d = 1.0 + aa * d;
        d = std::fabs(d) < tiny ? tiny : d;
        c = 1.0 + aa / c;
        c = std::fabs(c) < tiny ? tiny : c;
        d = 1.0 / d;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
        d = 1.0 + aa * d;
        d = std::fabs(d) < tiny ? tiny : d;
        c = 1.0 + aa / c;
        c = std::fabs(c) < tiny ? tiny : c;
        d = 1.0 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1.0) < epsilon)
            break;
    }
    return h;
}

// I_x(a, b).
double incompleteBeta(double a, double b, double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    // Worked out in logarithms, because the gamma function itself overflows a double for arguments
    // above about 171.
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    // The fraction converges quickly only below this bound; above it the symmetry I_x(a, b) = 1 -
    // I_(1-x)(b, a) is used.
    if (x < (a + 1.0) / (a + b + 2.0))
        return front * betaFraction(a, b, x) / a;
    return 1.0 - front * betaFraction(b, a, 1.0 - x) / b;
}

// P(|T| <= t) for t >= 0.
double twoSidedProbability(double t, int df)
{
    const double v = df;
    // For t = 1 and df = 1 this is 1 - I_0.5(0.5, 0.5) = 0.5.
    return 1.0 - incompleteBeta(v / 2.0, 0.5, v / (v + t * t));
}

} // namespace

double studentT(double confidence, int degreesOfFreedom)
{
    // The negated form refuses a NaN confidence too.
    if (degreesOfFreedom < 1 || !(confidence > 0.0 && confidence < 1.0))
        return std::numeric_limits<double>::quiet_NaN();
    // The probability grows with t: bisection, after doubling the upper end until it is past the target.
    double low = 0.0;
    double high = 1.0;
    // For confidence 0.95 and df = 1 the answer is about 12.706, so high goes 2, 4, 8, 16.
    while (twoSidedProbability(high, degreesOfFreedom) < confidence)
        high *= 2.0;
    for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
        const double middle = (low + high) / 2.0;
        if (twoSidedProbability(middle, degreesOfFreedom) < confidence)
            low = middle;
        else
            high = middle;
    }
    return (low + high) / 2.0;
}

Summary summarize(const QList<double> &values, double confidence)
{
    Summary s;
    s.count = int(values.size());
    if (values.isEmpty())
        return s;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    s.min = *lowest;
    s.max = *highest;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    s.mean = sum / s.count;
    if (s.count < 2) {
        s.halfWidth = std::numeric_limits<double>::quiet_NaN();
        return s;
    }
    if (s.allEqual()) {
        s.mean = s.min; // no rounding noise for a figure that never changes
        s.halfWidth = 0.0;
        return s;
    }
    double squares = 0.0;
    for (double v : values)
        squares += (v - s.mean) * (v - s.mean);
    const double deviation = std::sqrt(squares / (s.count - 1));
    // Values 1, 2, 3 have deviation 1; at 0.95 with df = 2, t is about 4.303, giving 4.303 /
    // sqrt(3), about 2.484.
    s.halfWidth = studentT(confidence, s.count - 1) * deviation / std::sqrt(double(s.count));
    return s;
}

} // namespace ExperimentStats
