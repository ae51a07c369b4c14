// Standard numerical attributes, parameters, functions and variables; entities numbered at run time.
#include "engine.hpp"
#include "engine_hot.hpp"

#include <array>
#include <limits>
#include <vector>

namespace gpss {

namespace {
// Adding an entity is the rare case of a look-up: kept out of line, so the look-up itself stays small
// enough to be inlined and needs no stack frame for the new entity.
template <typename T> GPSS_COLD std::int32_t addNumbered(Registry<T> &registry, std::int64_t number)
{
    return registry.add(number, {});
}

// A numbered entity, added on its first use; the name string is made only then, not at every look-up
// of a block such as "SEIZE P1".
template <typename T> GPSS_HOT std::int32_t numbered(Registry<T> &registry, std::int64_t number)
{
    // A negative result from find means the number is not registered. Index 0 is a real entity,
    // hence the comparison with zero rather than a test for truth.
    const std::int32_t found = registry.find(number);
    return found >= 0 ? found : addNumbered(registry, number);
}

// Because this does not return, code after the check in attribute() may dereference the
// transaction without a second test.
[[noreturn]] GPSS_COLD void refuseWithoutXact(Family family)
{
    throw RunError(0, std::string("атрибут ") + familyName(family) + " здесь недоступен: нет транзакции");
}

} // namespace

// Zero and negative numbers get a message of their own; whatever else arrives here is reported
// with the numbered range rule.
[[noreturn]] void engine_detail::refuseEntityNumber(std::int64_t number)
{
    if (number <= 0)
        throw RunError(0, "номер объекта должен быть положительным, а вычислен " + std::to_string(number));
    throw RunError(0, "вычислен номер объекта " + std::to_string(number) + ": " + kNumberedRangeRule);
}

[[noreturn]] GPSS_COLD void engine_detail::refuseVariableOverflow(const Variable &v)
{
    throw RunError(0, "переполнение при вычислении переменной '" + v.name + "'");
}

[[noreturn]] GPSS_COLD void engine_detail::refuseDivisionByZero(const Variable &v)
{
    throw RunError(0, "деление на ноль в переменной '" + v.name + "'");
}

// The result is an index into model_.facilities.items, not the number the model uses. A facility
// first named by a computed number is created here, so this look-up can change the model.
std::int32_t Engine::facilityAt(const Block &b, Xact *x)
{
    return numbered(model_.facilities, entityNumber(b.entity, x));
}

std::int32_t Engine::queueAt(const Block &b, Xact *x)
{
    return numbered(model_.queues, entityNumber(b.entity, x));
}

std::int32_t Engine::savevalueAt(const Block &b, Xact *x)
{
    return numbered(model_.savevalues, entityNumber(b.entity, x));
}

// Unlike facilities, queues and savevalues, a storage is not created on first use: it must already
// have a definition.
std::int32_t Engine::storageAt(const Block &b, Xact *x)
{
    const std::int64_t number = entityNumber(b.entity, x);
    const std::int32_t i = model_.storages.find(number);
    // An entry whose line is 0 is refused just like a missing one. The test for a negative index
    // has to come first, since the cast would turn -1 into a huge subscript.
    if (i < 0 || model_.storages.items[static_cast<std::size_t>(i)].line == 0)
        throw RunError(0, "хранилище " + std::to_string(number) + " не определено");
    return i;
}

// Tables are not created on demand either, and one tied to a queue is refused, so that TABULATE
// cannot mix its own entries into it.
std::int32_t Engine::tableAt(const Block &b, Xact *x)
{
    const std::int64_t number = entityNumber(b.entity, x);
    const std::int32_t i = model_.tables.find(number);
    if (i < 0)
        throw RunError(0, "таблица " + std::to_string(number) + " не определена");
    if (model_.tables.items[static_cast<std::size_t>(i)].queue >= 0)
        throw RunError(0, "TABULATE: таблица " + std::to_string(number) +
                              " задана оператором QTABLE и заполняется блоком DEPART");
    return i;
}

// Returns a reference, so callers can write as well as read: doSplit stores the new serial through
// it. The null test precedes the range test and serves callers that make no check of their own.
std::int64_t &Engine::parameter(Xact *x, std::int64_t number)
{
    if (!x)
        throw RunError(0, "параметр P" + std::to_string(number) + " здесь недоступен: нет транзакции");
    if (number < 1 || number > pool_.parameterCount()) {
        throw RunError(0, "номер параметра " + std::to_string(number) + " вне пределов 1.." +
                              std::to_string(pool_.parameterCount()));
    }
    // Parameters are numbered from 1 and stored from 0: P1 is params[0].
    return x->params[number - 1];
}

// The argument is worked out before the points are looked at, then the function's type decides how
// it is turned into a value.
double Engine::generalFunctionValue(const Function &f, Xact *x)
{
    // Functions and variables count on the same evaluationDepth_, so a chain that alternates
    // between the two is measured as one. The object is named so that it lives until the return.
    const EvaluationLevel level(evaluationDepth_, "функция", f.name); // its argument may be another
    // A random argument is taken from the stream as a fraction; going through value() would give
    // an integer and lose the part that interpolation needs.
    const double arg = f.randomArgument ? streams_[static_cast<std::size_t>(f.argument.index)].nextFraction()
                                        : static_cast<double>(value(f.argument, x));
    const std::size_t n = f.x.size();
    if (n == 0)
        throw RunError(0, "функция '" + f.name + "' задана без точек");
    if (f.type == 'E' || f.type == 'M')
        return attributeFunctionValue(f, arg, x);
    switch (f.type) {
    case 'C': {
        // Arguments outside the points take the nearest end value. These two tests also leave
        // segmentOf only arguments strictly between the first and last x; a function with a single
        // point is answered here.
        if (arg <= f.x[0])
            return f.y[0];
        if (arg >= f.x[n - 1])
            return f.y[n - 1];
        const std::size_t i = segmentOf(f, arg);
        // With a segment starting at (0, 10) and slope 5, argument 4 gives 10 + 5 * 4 = 30.
        return f.y[i] + f.slope[i] * (arg - f.x[i]);
    }
    case 'D': {
        // Finds the first x not less than the argument, so x must be ascending and each point
        // covers the interval up to and including itself. With x = 2, 5, 9, argument 5 gives y[1],
        // 6 gives y[2], and 10 falls past the end and takes the last y.
        const auto it = std::lower_bound(f.x.begin(), f.x.end(), arg);
        return it == f.x.end() ? f.y[n - 1] : f.y[static_cast<std::size_t>(it - f.x.begin())];
    }
    default: {
        // The fraction is dropped before the range check: 2.9 selects the first-based item 2,
        // while 0.9 becomes 0 and is refused. The x values play no part, only their count.
        const auto k = static_cast<std::int64_t>(arg);
        if (k < 1 || k > static_cast<std::int64_t>(n)) {
            throw RunError(0, "аргумент " + std::to_string(k) + " списочной функции '" + f.name +
                                  "' вне 1.." + std::to_string(n));
        }
        return f.y[static_cast<std::size_t>(k - 1)];
    }
    }
}

// Runs the variable's postfix code on a stack of integers. For 7 3 - 2 * the stack goes 7; 7 3; 4;
// 4 2; 8, and 8 is the result.
std::int64_t Engine::variableValue(std::int32_t index, Xact *x)
{
    const Variable &v = model_.variables.items[static_cast<std::size_t>(index)];
    const EvaluationLevel level(evaluationDepth_, "переменная", v.name);
    if (v.real)
        return realVariableValue(v, x);
    // The stack never holds more values than the code has steps: a short expression, the usual one,
    // is worked out on the machine's stack, and a nested variable gets a stack of its own.
    constexpr std::size_t kShortCode = 16;
    // Left uninitialised on purpose of speed: a slot is written by a push before an operator reads
    // it.
    std::array<std::int64_t, kShortCode> shortStack;
    std::vector<std::int64_t> longStack;
    std::int64_t *top = shortStack.data(); // one past the last value
    if (v.code.size() > kShortCode) [[unlikely]] {
        longStack.resize(v.code.size());
        top = longStack.data();
    }
    for (const ExprNode &node : v.code) {
        if (node.op == ExprNode::Op::Push) {
            *top++ = value(node.operand, x);
            continue;
        }
        if (node.op == ExprNode::Op::Neg) {
            // The smallest 64-bit integer has no positive counterpart, so negating it would be
            // undefined behaviour.
            if (top[-1] == std::numeric_limits<std::int64_t>::min())
                refuseVariableOverflow(v);
            top[-1] = -top[-1];
            continue;
        }
        // The right operand was pushed last and is popped first. The left one stays in place and
        // is overwritten with the result, so the stack shrinks by one per operator.
        const std::int64_t rhs = *--top;
        std::int64_t &lhs = top[-1];
        switch (node.op) {
        case ExprNode::Op::Add:
            if (addOverflows(lhs, rhs, lhs))
                refuseVariableOverflow(v);
            break;
        case ExprNode::Op::Sub:
            if (subOverflows(lhs, rhs, lhs))
                refuseVariableOverflow(v);
            break;
        case ExprNode::Op::Mul:
            if (mulOverflows(lhs, rhs, lhs))
                refuseVariableOverflow(v);
            break;
        case ExprNode::Op::Div:
        case ExprNode::Op::Mod:
            if (rhs == 0)
                refuseDivisionByZero(v);
            // The quotient of the smallest integer by -1 does not fit. The remainder is refused
            // too, because C++ leaves it undefined whenever the quotient is not representable.
            if (lhs == std::numeric_limits<std::int64_t>::min() && rhs == -1)
                refuseVariableOverflow(v);
            // Both round toward zero, so the remainder takes the sign of the left operand: -7 / 2
            // is -3 and -7 % 2 is -1.
            lhs = node.op == ExprNode::Op::Div ? lhs / rhs : lhs % rhs;
            break;
        default:
            break;
        }
    }
    // Relies on the code having at least one step and leaving its result on top.
    return top[-1];
}

// What index means depends on the family: a parameter number for P and MP, a random stream for RN,
// a block for N and W, otherwise mostly an entity's position in its registry. Results are
// integers, so averages lose their fraction.
std::int64_t Engine::attribute(Family family, std::int32_t index, Xact *x)
{
    const Span s = span();
    const auto i = static_cast<std::size_t>(index);
    auto needXact = [&]() {
        if (!x) [[unlikely]]
            refuseWithoutXact(family);
    };
    switch (family) {
    case Family::AC1:
        return clock_;
    case Family::C1:
        // Time since startTime_, where AC1 is the absolute clock: with clock 500 and start 200, C1
        // is 300 and AC1 is 500.
        return clock_ - startTime_;
    case Family::M1:
        needXact();
        return clock_ - x->mark;
    case Family::XN1:
        needXact();
        return x->number;
    case Family::PR:
        needXact();
        return x->priority;
    case Family::MP:
        // The parameter is expected to hold an earlier clock reading. No needXact() here or for P,
        // since parameter() refuses a null transaction itself.
        return clock_ - parameter(x, index);
    case Family::P:
        return parameter(x, index);
    case Family::RN:
        return streams_[i].nextPerMille();
    case Family::FN:
        return truncateToInteger(functionValue(index, x));
    case Family::V:
        return variableValue(index, x);
    case Family::X:
        return countAttribute(family, i);
    case Family::Q:
        return countAttribute(family, i);
    case Family::QA:
        return truncateToInteger(queueAverageContents(model_.queues.items[i], s));
    case Family::QC:
        return model_.queues.items[i].entries;
    case Family::QM:
        return model_.queues.items[i].max;
    case Family::QT:
        return truncateToInteger(queueAverageTime(model_.queues.items[i], s));
    case Family::QX:
        return truncateToInteger(queueAverageNonzeroTime(model_.queues.items[i], s));
    case Family::QZ:
        return model_.queues.items[i].zeroEntries;
    case Family::F:
        return model_.facilities.items[i].owner != 0 ? 1 : 0;
    case Family::FC:
        return model_.facilities.items[i].entries;
    case Family::FR:
        // Scaled to thousandths before truncation, so a utilization of 0.4567 reads as 456;
        // truncating first would leave 0.
        return truncateToInteger(1000.0 * facilityUtilization(model_.facilities.items[i], s));
    case Family::FT:
        return truncateToInteger(facilityAverageTime(model_.facilities.items[i], s));
    case Family::S:
        return countAttribute(family, i);
    case Family::SA:
        return truncateToInteger(storageAverageContents(model_.storages.items[i], s));
    case Family::SC:
        return model_.storages.items[i].entries;
    case Family::SE:
        return model_.storages.items[i].used == 0 ? 1 : 0;
    case Family::SF:
        return model_.storages.items[i].used >= model_.storages.items[i].capacity ? 1 : 0;
    case Family::SM:
        return model_.storages.items[i].max;
    case Family::SR:
        return truncateToInteger(1000.0 * storageUtilization(model_.storages.items[i], s));
    case Family::ST:
        return truncateToInteger(storageAverageTime(model_.storages.items[i], s));
    case Family::SV:
        return model_.storages.items[i].available ? 1 : 0;
    case Family::R:
        return model_.storages.items[i].capacity - model_.storages.items[i].used;
    case Family::N:
        return model_.blocks[i].entries;
    case Family::W:
        return model_.blocks[i].current;
    case Family::TB:
        return truncateToInteger(tableMean(model_.tables.items[i]));
    case Family::TC:
        return model_.tables.items[i].entries;
    case Family::TD:
        return truncateToInteger(tableStandardDeviation(model_.tables.items[i]));
    case Family::LS:
        return model_.logics.items[i].set ? 1 : 0;
    case Family::LR:
        return model_.logics.items[i].set ? 0 : 1;
    case Family::CA:
        return truncateToInteger(userChainAverageContents(model_.userChains.items[i], s));
    case Family::CC:
        return model_.userChains.items[i].entries;
    case Family::CH:
        return model_.userChains.items[i].contents;
    case Family::CM:
        return model_.userChains.items[i].max;
    case Family::CT:
        return truncateToInteger(userChainAverageTime(model_.userChains.items[i], s));
    case Family::MX:
        return matrixElement(index, x);
    case Family::BV:
        return booleanVariableValue(index, x);
    case Family::FI:
        return model_.facilities.items[i].interrupted.empty() ? 0 : 1;
    case Family::FV:
        return model_.facilities.items[i].available ? 1 : 0;
    case Family::MB: {
        // Without a transaction there is no assembly set to compare, and memberInBlock
        // dereferences x, so the answer is 0 rather than an error as for M1 or PR.
        if (!x)
            return 0;
        // The first such query for a block switches on member counting there, so reading this
        // attribute changes the block's hooks.
        return memberInBlock(static_cast<std::int32_t>(i), x) ? 1 : 0;
    }
    }
    return 0;
}

} // namespace gpss
