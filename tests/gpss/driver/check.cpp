#include "check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void Checker::fail(const std::string &what)
{
    ++failures_;
    std::printf("FAIL [%s] %s\n", context_.c_str(), what.c_str());
}

bool Checker::check(bool ok, const std::string &what)
{
    if (!ok)
        fail(what);
    return ok;
}

bool Checker::equal(double got, double expected, const std::string &what)
{
    // Figures travel as "%.6f" text, so exact values are compared to that precision.
    const bool ok = std::abs(got - expected) <= 5e-6 * std::max(1.0, std::abs(expected));
    if (!ok) {
        char buf[160];
        std::snprintf(buf, sizeof buf, ": got %.6f, expected %.6f", got, expected);
        fail(what + buf);
    }
    return ok;
}

bool Checker::near(double got, double expected, double tolerance, const std::string &what)
{
    const bool ok = std::abs(got - expected) <= tolerance;
    char buf[200];
    std::snprintf(buf, sizeof buf, ": got %.6f, expected %.6f +- %.6f", got, expected, tolerance);
    if (!ok)
        fail(what + buf);
    else
        std::printf("ok   [%s] %s%s\n", context_.c_str(), what.c_str(), buf);
    return ok;
}
