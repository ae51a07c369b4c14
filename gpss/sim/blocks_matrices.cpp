// Matrices (MSAVEVALUE, MX elements, INITIAL, CLEAR), QTABLE, FVARIABLE, BVARIABLE and FUNCTION E and M.
// All off the hot path: they run only in models that use them.
#include "engine.hpp"
#include "engine_hot.hpp"

namespace gpss {

std::int64_t &Engine::matrixCell(Matrix &m, std::int64_t row, std::int64_t column)
{
    if (row < 1 || row > m.rows || column < 1 || column > m.columns) {
        throw RunError(0, "элемента (" + std::to_string(row) + "," + std::to_string(column) +
                              ") нет в матрице '" + m.name + "' (" + std::to_string(m.rows) + " x " +
                              std::to_string(m.columns) + ")");
    }
    return m.cells[static_cast<std::size_t>((row - 1) * m.columns + (column - 1))];
}

void Engine::doMsavevalue(const Block &b, Xact *x)
{
    std::int32_t index = b.entity.index;
    if (index < 0) {
        const std::int64_t number = entityNumber(b.entity, x);
        index = model_.matrices.find(number);
        if (index < 0)
            throw RunError(0, "матрица " + std::to_string(number) + " не определена");
    }
    Matrix &m = model_.matrices.items[static_cast<std::size_t>(index)];
    const std::int64_t row = value(b.b, x);
    const std::int64_t column = value(b.c, x);
    const std::int64_t v = value(b.d, x);
    std::int64_t &cell = matrixCell(m, row, column);
    cell = updated(cell, static_cast<UpdateMode>(b.mode), v, "MSAVEVALUE");
    ++m.writes;
}

std::int64_t Engine::matrixElement(std::int32_t element, Xact *x)
{
    const MatrixElementRef &ref = model_.matrixElements[static_cast<std::size_t>(element)];
    const EvaluationLevel level(evaluationDepth_, "матрица",
                                model_.matrices.items[static_cast<std::size_t>(ref.matrix)].name);
    const std::int64_t row = value(ref.row, x);
    const std::int64_t column = value(ref.column, x);
    return matrixCell(model_.matrices.items[static_cast<std::size_t>(ref.matrix)], row, column);
}

void Engine::setMatrixInitial(std::int32_t matrix, std::int64_t row, std::int64_t column, std::int64_t value)
{
    Matrix &m = model_.matrices.items[static_cast<std::size_t>(matrix)];
    std::int64_t &cell = matrixCell(m, row, column);
    cell = value;
    ++m.writes;
    m.initial.emplace_back(static_cast<std::size_t>(&cell - m.cells.data()), value);
}

// CLEAR: every element back to its INITIAL value, the others to 0.
void Engine::clearMatrices()
{
    for (Matrix &m : model_.matrices.items) {
        std::fill(m.cells.begin(), m.cells.end(), 0);
        ++m.writes;
        for (const auto &[cell, value] : m.initial)
            m.cells[cell] = value;
    }
}

// FVARIABLE: the expression in real arithmetic (functions keep their fractions), truncated at the end.
std::int64_t Engine::realVariableValue(const Variable &v, Xact *x)
{
    std::vector<double> stack;
    stack.reserve(8);
    for (const ExprNode &node : v.code) {
        if (node.op == ExprNode::Op::Push) {
            const Operand &o = node.operand;
            stack.push_back(o.kind == Operand::Kind::Attribute && o.family == Family::FN
                                ? functionValue(o.index, x)
                                : static_cast<double>(value(o, x)));
            continue;
        }
        if (node.op == ExprNode::Op::Neg) {
            stack.back() = -stack.back();
            continue;
        }
        const double rhs = stack.back();
        stack.pop_back();
        double &lhs = stack.back();
        switch (node.op) {
        case ExprNode::Op::Add:
            lhs += rhs;
            break;
        case ExprNode::Op::Sub:
            lhs -= rhs;
            break;
        case ExprNode::Op::Mul:
            lhs *= rhs;
            break;
        case ExprNode::Op::Div:
        case ExprNode::Op::Mod:
            if (rhs == 0)
                refuseDivisionByZero(v);
            lhs = node.op == ExprNode::Op::Div ? lhs / rhs : std::fmod(lhs, rhs);
            break;
        default:
            break;
        }
    }
    const double result = stack.back();
    if (!(result > -9.0e18 && result < 9.0e18))
        refuseVariableOverflow(v);
    return static_cast<std::int64_t>(result);
}

std::int64_t Engine::booleanVariableValue(std::int32_t index, Xact *x)
{
    const Variable &v = model_.booleanVariables.items[static_cast<std::size_t>(index)];
    const EvaluationLevel level(evaluationDepth_, "булева переменная", v.name);
    std::vector<std::int64_t> stack;
    stack.reserve(8);
    for (const ExprNode &node : v.code) {
        switch (node.op) {
        case ExprNode::Op::Push:
            stack.push_back(value(node.operand, x));
            continue;
        case ExprNode::Op::Neg:
            if (stack.back() == std::numeric_limits<std::int64_t>::min())
                refuseVariableOverflow(v);
            stack.back() = -stack.back();
            continue;
        case ExprNode::Op::Not:
            stack.back() = stack.back() == 0 ? 1 : 0;
            continue;
        default:
            break;
        }
        const std::int64_t rhs = stack.back();
        stack.pop_back();
        std::int64_t &lhs = stack.back();
        switch (node.op) {
        case ExprNode::Op::Less:
            lhs = lhs < rhs;
            break;
        case ExprNode::Op::LessEqual:
            lhs = lhs <= rhs;
            break;
        case ExprNode::Op::Equal:
            lhs = lhs == rhs;
            break;
        case ExprNode::Op::NotEqual:
            lhs = lhs != rhs;
            break;
        case ExprNode::Op::Greater:
            lhs = lhs > rhs;
            break;
        case ExprNode::Op::GreaterEqual:
            lhs = lhs >= rhs;
            break;
        case ExprNode::Op::And:
            lhs = lhs != 0 && rhs != 0;
            break;
        case ExprNode::Op::Or:
            lhs = lhs != 0 || rhs != 0;
            break;
        default:
            break;
        }
    }
    return stack.back() != 0 ? 1 : 0;
}

// FUNCTION E (discrete) and M (continuous) whose points carry attributes as y.
double Engine::attributeFunctionValue(const Function &f, double arg, Xact *x)
{
    const std::size_t n = f.x.size();
    auto y = [&](std::size_t i) { return static_cast<double>(value(f.yAttributes[i], x)); };
    if (f.type == 'E') {
        const auto it = std::lower_bound(f.x.begin(), f.x.end(), arg);
        return y(it == f.x.end() ? n - 1 : static_cast<std::size_t>(it - f.x.begin()));
    }
    if (arg <= f.x[0])
        return y(0);
    if (arg >= f.x[n - 1])
        return y(n - 1);
    const std::size_t i =
        static_cast<std::size_t>(std::upper_bound(f.x.begin(), f.x.end(), arg) - f.x.begin()) - 1;
    const double low = y(i);
    return low + (y(i + 1) - low) * (arg - f.x[i]) / (f.x[i + 1] - f.x[i]);
}

// DEPART from a queue with QTABLEs: the time this transaction spent in it, weighted by its units.
void Engine::tabulateResidence(const Queue &q, std::int64_t time, std::int64_t units)
{
    for (const std::int32_t t : q.qtables)
        enterTable(model_.tables.items[static_cast<std::size_t>(t)], time, units);
}

} // namespace gpss
