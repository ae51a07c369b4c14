#pragma once
// The engine's hot pieces, inline in every part that uses them: the chains, the drawing of times and
// the function values the block loop needs at every step, and the integer helpers.
#include "engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace gpss {
namespace engine_detail {
// Integer arithmetic of VARIABLE expressions with overflow checks.
inline bool addOverflows(std::int64_t a, std::int64_t b, std::int64_t &r)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_add_overflow(a, b, &r);
#else
    if ((b > 0 && a > INT64_MAX - b) || (b < 0 && a < INT64_MIN - b))
        return true;
    r = a + b;
    return false;
#endif
}
inline bool subOverflows(std::int64_t a, std::int64_t b, std::int64_t &r)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_sub_overflow(a, b, &r);
#else
    if ((b < 0 && a > INT64_MAX + b) || (b > 0 && a < INT64_MIN + b))
        return true;
    r = a - b;
    return false;
#endif
}
inline bool mulOverflows(std::int64_t a, std::int64_t b, std::int64_t &r)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_mul_overflow(a, b, &r);
#else
    if (a != 0 && b != 0) {
        const double estimate = static_cast<double>(a) * static_cast<double>(b);
        if (std::fabs(estimate) > 9.0e18)
            return true;
    }
    r = a * b;
    return false;
#endif
}

// The value after SAVEVALUE or ASSIGN with mode Set, Add ("A+") or Subtract ("A-").
inline std::int64_t updated(std::int64_t old, UpdateMode mode, std::int64_t v, const char *block)
{
    std::int64_t result = v;
    if ((mode == UpdateMode::Add && addOverflows(old, v, result)) ||
        (mode == UpdateMode::Subtract && subOverflows(old, v, result)))
        throw RunError(0, std::string(block) + ": переполнение при сложении " + std::to_string(old) +
                              (mode == UpdateMode::Add ? " + " : " - ") + std::to_string(v));
    return result;
}

// Priorities take the whole 32-bit range; a computed one outside it is refused, not cut.
inline std::int32_t checkedPriority(std::int64_t p, const char *block)
{
    if (p < INT32_MIN || p > INT32_MAX) [[unlikely]]
        throw RunError(0, std::string(block) + ": приоритет " + std::to_string(p) +
                              " вне пределов от -2147483648 до 2147483647");
    return static_cast<std::int32_t>(p);
}

[[noreturn]] GPSS_COLD inline void throwOutOfRange()
{
    throw RunError(0, "значение вне допустимых пределов");
}

inline std::int64_t truncateToInteger(double v)
{
    if (!(v > -9.0e18 && v < 9.0e18)) [[unlikely]]
        throwOutOfRange();
    return static_cast<std::int64_t>(v);
}

// Index of the last point at or before arg, for x[0] <= arg < x[n-1].
inline std::size_t segmentOf(const Function &f, double arg)
{
    if (f.grid.empty())
        return static_cast<std::size_t>(std::upper_bound(f.x.begin(), f.x.end(), arg) - f.x.begin()) - 1;
    const auto cell = static_cast<std::size_t>((arg - f.x[0]) * f.gridScale);
    std::size_t i = static_cast<std::size_t>(f.grid[std::min(cell, f.grid.size() - 1)]);
    while (i > 0 && f.x[i] > arg)
        --i;
    while (f.x[i + 1] <= arg)
        ++i;
    return i;
}

[[noreturn]] void refuseEntityNumber(std::int64_t number);
// The errors of working out a VARIABLE, FVARIABLE or BVARIABLE, built out of line.
[[noreturn]] void refuseVariableOverflow(const Variable &v);
[[noreturn]] void refuseDivisionByZero(const Variable &v);

} // namespace engine_detail

using namespace engine_detail;

GPSS_HOT std::int64_t Engine::entityNumber(const EntityRef &ref, Xact *x)
{
    // The usual computed entity is a parameter of the transaction ("SEIZE P1"): read straight, without
    // the general attribute switch.
    const Operand &op = ref.number;
    const bool ownParameter = op.kind == Operand::Kind::Attribute && op.family == Family::P && x &&
                              op.index >= 1 && op.index <= pool_.parameterCount();
    const std::int64_t number = ownParameter ? x->params[op.index - 1] : value(op, x);
    // Numbers from kFirstNamedEntityNumber up belong to names: a computed number there would silently
    // reach a named entity.
    if (number <= 0 || number >= kFirstNamedEntityNumber) [[unlikely]]
        refuseEntityNumber(number);
    return number;
}

GPSS_HOT void Engine::cecInsert(Xact *x)
{
    x->place = XactPlace::Current;
    cec_.insert(x);
}

GPSS_HOT void Engine::cecRemove(Xact *x)
{
    cec_.remove(x);
    if (x->blocked) {
        x->blocked = false;
        --cecBlocked_;
    }
}

// Delay chains count their members for the report.
template <typename Entity> GPSS_HOT void Engine::delayInsert(Entity &e, Xact *x)
{
    e.delay.insert(x);
    ++e.delayCount;
    x->delayed = true;
}

template <typename Entity> GPSS_HOT void Engine::delayRemove(Entity &e, Xact *x)
{
    e.delay.remove(x);
    --e.delayCount;
}

GPSS_HOT void Engine::toFuture(Xact *x, std::int64_t time)
{
    x->place = XactPlace::Future;
    fec_.push(x, time);
}

GPSS_HOT std::int64_t Engine::drawTime(const Block &b, Xact *x)
{
    const std::int64_t mean = value(b.a, x);
    if (b.fnModifier) [[likely]]
        return truncateToInteger(static_cast<double>(mean) * functionValue(b.b.index, x));
    if (!b.b.present())
        return mean;
    const std::int64_t spread = value(b.b, x);
    if (spread < 0)
        throw RunError(0, "отрицательный разброс " + std::to_string(spread));
    if (spread == 0)
        return mean;
    const std::int64_t width = 2 * spread + 1;
    const auto k = std::min<std::int64_t>(
        static_cast<std::int64_t>(streams_[0].nextFraction() * static_cast<double>(width)), width - 1);
    return mean - spread + k;
}

GPSS_HOT double Engine::functionValue(std::int32_t index, Xact *x)
{
    const Function &f = model_.functions.items[static_cast<std::size_t>(index)];
    if (!f.randomGrid.empty()) [[likely]] {
        // The common case, a continuous function of RNj: the segment is found from the raw number
        // in integer arithmetic while the fraction is being computed.
        const std::uint32_t raw = streams_[static_cast<std::size_t>(f.argument.index)].nextRaw();
        const double arg = static_cast<double>(raw) * RandomStream::kInverseModulus;
        const std::size_t last = f.x.size() - 1;
        if (arg <= f.x[0])
            return f.y[0];
        if (arg >= f.x[last])
            return f.y[last];
        std::size_t i = static_cast<std::size_t>(f.randomGrid[raw >> (31 - kRandomGridBits)]);
        while (f.x[i + 1] <= arg)
            ++i;
        return f.y[i] + f.slope[i] * (arg - f.x[i]);
    }
    return generalFunctionValue(f, x);
}

} // namespace gpss
