// Definitions: EQU, STORAGE, FUNCTION, VARIABLE, TABLE, INITIAL, and loops among functions and variables.
#include "compiler.hpp"

namespace gpss {
namespace compiler_detail {

// Pass 0: EQU gives names their numbers before anything else meets them.
void Compiler::defineEquates()
{
    for (const Statement &st : source_.statements) {
        if (!active(st))
            break;
        if (st.operation != "EQU" || st.badLabel)
            continue;
        if (st.label.empty()) {
            error(st.line, "у оператора EQU нет имени в поле метки");
            continue;
        }
        if (st.operands.size() != 1) {
            error(st.line, "EQU: ожидалось 'ИМЯ EQU число'");
            continue;
        }
        if (parseSnaWord(st.label)) {
            error(st.line,
                  "имя '" + st.label + "' читается как стандартный числовой атрибут; выберите другое имя");
            continue;
        }
        std::int64_t value = 0;
        if (!integerConstant(st.operands[0], st.line, "EQU: значение", value))
            continue;
        if (value >= kFirstNamedEntityNumber) {
            error(st.line,
                  "EQU: значение " + std::to_string(value) + " слишком велико: " + kNumberedRangeRule);
            continue;
        }
        if (const auto known = equateLines_.find(st.label); known != equateLines_.end()) {
            error(st.line, "имя '" + st.label + "' уже задано оператором EQU в строке " +
                               std::to_string(known->second));
            continue;
        }
        equateLines_.emplace(st.label, st.line);
        model().names.emplace(st.label, value);
    }
}

// Pass 2: definitions.
void Compiler::declareDefinitions()
{
    bool afterStart = false;
    for (const Statement &st : source_.statements) {
        if (!active(st))
            break;
        if (st.operation == "START")
            afterStart = true;
        if (st.operation == "STORAGE" && !afterStart)
            defineStorages(st);
        else if (st.operation == "FUNCTION")
            declare(st, model().functions, "функция", "определена");
        else if (st.operation == "VARIABLE")
            declare(st, model().variables, "переменная", "определена");
        else if (st.operation == "TABLE" || st.operation == "QTABLE")
            declare(st, model().tables, "таблица", "определена");
        else if (st.operation == "FVARIABLE")
            declare(st, model().variables, "переменная", "определена");
        else if (st.operation == "BVARIABLE")
            declare(st, model().booleanVariables, "булева переменная", "определена");
        else if (st.operation == "MATRIX") {
            declare(st, model().matrices, "матрица", "определена");
            // Sized at once: an INITIAL before the MATRIX may already set its elements.
            if (const auto it = definitionIndex_.find(&st); it != definitionIndex_.end())
                compileMatrix(st, model().matrices.items[static_cast<std::size_t>(it->second)]);
        }
    }
}

// "NAME STORAGE 3" or "STORAGE S1,3/S$NAME,4".
void Compiler::defineStorages(const Statement &st)
{
    if (st.badLabel)
        return;
    if (!st.label.empty() && parseSnaWord(st.label)) {
        error(st.line,
              "имя '" + st.label + "' читается как стандартный числовой атрибут; выберите другое имя");
        return;
    }
    forEachStorageSetting(st, [&](std::int32_t index, std::int64_t capacity) {
        Storage &s = model().storages.items[index];
        if (s.line != 0) {
            error(st.line, "хранилище '" + s.name + "' уже определено в строке " + std::to_string(s.line));
            return;
        }
        s.line = st.line;
        s.capacity = capacity;
    });
}

// The attribute before the comma of an "S1,3" or "X$NAME,5" item, when it is of the family.
std::optional<SnaWord> Compiler::itemAttribute(const std::string &item, Family family)
{
    const std::size_t comma = item.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    std::optional<SnaWord> sna = parseSnaWord(item.substr(0, comma));
    if (!sna || sna->family != family)
        return std::nullopt;
    return sna;
}

std::vector<std::string> Compiler::splitAt(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

void Compiler::compileDefinitionBodies()
{
    bool afterStart = false;
    for (const Statement &st : source_.statements) {
        if (!active(st))
            break;
        if (st.operation == "START")
            afterStart = true;
        const auto it = definitionIndex_.find(&st);
        if (st.operation == "INITIAL" && !afterStart)
            compileInitial(st, false);
        if (it == definitionIndex_.end())
            continue;
        if (st.operation == "FUNCTION")
            compileFunction(st, model().functions.items[it->second]);
        else if (st.operation == "VARIABLE")
            compileVariable(st, model().variables.items[it->second]);
        else if (st.operation == "TABLE")
            compileTable(st, model().tables.items[it->second]);
        else if (st.operation == "QTABLE")
            compileQtable(st, it->second);
        else if (st.operation == "FVARIABLE") {
            model().variables.items[it->second].real = true;
            compileVariable(st, model().variables.items[it->second]);
        } else if (st.operation == "BVARIABLE")
            compileBooleanVariable(st, model().booleanVariables.items[it->second]);
    }
}

// A FUNCTION or VARIABLE whose value needs itself, directly or through others, would recurse
// without end when first used: refused here, at the line of the first definition of the loop.
void Compiler::findEvaluationLoops()
{
    const auto functions = model().functions.items.size();
    const auto variables = functions + model().variables.items.size();
    const auto total = variables + model().booleanVariables.items.size();
    // Node k: function k, variable k - functions, or boolean variable k - variables.
    auto dependencies = [&](std::size_t k) {
        std::vector<std::size_t> out;
        std::function<void(const Operand &)> add = [&](const Operand &o) {
            if (o.kind != Operand::Kind::Attribute)
                return;
            if (o.family == Family::FN)
                out.push_back(static_cast<std::size_t>(o.index));
            else if (o.family == Family::V)
                out.push_back(functions + static_cast<std::size_t>(o.index));
            else if (o.family == Family::BV)
                out.push_back(variables + static_cast<std::size_t>(o.index));
            else if (o.family == Family::MX) {
                const MatrixElementRef &element = model().matrixElements[static_cast<std::size_t>(o.index)];
                add(element.row);
                add(element.column);
            }
        };
        if (k < functions) {
            add(model().functions.items[k].argument);
            for (const Operand &y : model().functions.items[k].yAttributes)
                add(y);
        } else {
            const Variable &v = k < variables ? model().variables.items[k - functions]
                                              : model().booleanVariables.items[k - variables];
            for (const ExprNode &node : v.code)
                add(node.operand);
        }
        return out;
    };
    auto nameOf = [&](std::size_t k) {
        return k < functions   ? "FN$" + model().functions.items[k].name
               : k < variables ? "V$" + model().variables.items[k - functions].name
                               : "BV$" + model().booleanVariables.items[k - variables].name;
    };
    auto lineOf = [&](std::size_t k) {
        return k < functions   ? model().functions.items[k].line
               : k < variables ? model().variables.items[k - functions].line
                               : model().booleanVariables.items[k - variables].line;
    };
    enum : std::uint8_t
    {
        Unseen,
        OnPath,
        Done
    };
    std::vector<std::uint8_t> state(total, Unseen);
    std::vector<std::size_t> path;
    // Iterative depth-first search: a long chain of definitions must not exhaust the stack.
    for (std::size_t root = 0; root < total; ++root) {
        if (state[root] != Unseen)
            continue;
        std::vector<std::pair<std::size_t, std::vector<std::size_t>>> stack;
        stack.push_back({root, dependencies(root)});
        state[root] = OnPath;
        path.assign(1, root);
        while (!stack.empty()) {
            auto &[node, pending] = stack.back();
            if (pending.empty()) {
                state[node] = Done;
                stack.pop_back();
                path.pop_back();
                continue;
            }
            const std::size_t next = pending.back();
            pending.pop_back();
            if (state[next] == OnPath) {
                const auto from = std::find(path.begin(), path.end(), next);
                std::vector<std::size_t> loop(from, path.end());
                const std::size_t first =
                    *std::min_element(loop.begin(), loop.end(),
                                      [&](std::size_t a, std::size_t b) { return lineOf(a) < lineOf(b); });
                std::string chain;
                for (const std::size_t k : loop)
                    chain += nameOf(k) + " → ";
                chain += nameOf(next);
                error(lineOf(first), loop.size() == 1
                                         ? nameOf(next) + " вычисляется через само себя"
                                         : "значения вычисляются друг через друга по кругу: " + chain);
                continue;
            }
            if (state[next] == Unseen) {
                state[next] = OnPath;
                path.push_back(next);
                stack.push_back({next, dependencies(next)});
            }
        }
    }
}

void Compiler::compileFunction(const Statement &st, Function &f)
{
    if (st.operands.size() != 2) {
        error(st.line, "FUNCTION: ожидалось 'ИМЯ FUNCTION аргумент,Cn' (или Dn, Ln)");
        return;
    }
    const std::optional<SnaWord> sna = parseSnaWord(st.operands[0]);
    if (sna && sna->family == Family::RN) {
        if (!sna->name.empty() || sna->number < 1 || sna->number > kRandomStreams) {
            error(st.line, "генератор случайных чисел задаётся как RN1..RN8");
            return;
        }
        f.randomArgument = true;
        f.argument.kind = Operand::Kind::Attribute;
        f.argument.family = Family::RN;
        f.argument.index = static_cast<std::int32_t>(sna->number - 1);
    } else if (!definitionArgument(st.operands[0], st.line, f.argument) || !f.argument.present()) {
        if (!f.argument.present() && st.operands[0].empty())
            error(st.line, "FUNCTION: не указан аргумент функции");
        return;
    }
    const std::string &type = st.operands[1];
    bool tooLarge = false;
    std::int64_t count = 0;
    if (type.size() < 2 ||
        (type[0] != 'C' && type[0] != 'D' && type[0] != 'L' && type[0] != 'E' && type[0] != 'M') ||
        !parseInteger(type.substr(1), count, tooLarge) || type[1] == '-' || type[1] == '+') {
        error(st.line, "неверный тип функции '" + quoteable(type) + "': ожидалось Cn, Dn, Ln, En или Mn");
        return;
    }
    if (tooLarge || count < 1 || count > kMaxFunctionPoints) {
        error(st.line, "число точек функции должно быть от 1 до " + std::to_string(kMaxFunctionPoints));
        return;
    }
    f.type = type[0];
    if ((f.type == 'C' || f.type == 'M') && count < 2) {
        error(st.line, std::string("непрерывной функции (") + f.type + ") нужны хотя бы две точки");
        return;
    }
    if (static_cast<std::int64_t>(st.points.size()) != count)
        return; // the parser reported the missing points
    if (f.type == 'E' || f.type == 'M') {
        if (!compileAttributePoints(st, f))
            return;
    } else {
        for (const FunctionPoint &p : st.points) {
            f.x.push_back(p.x);
            f.y.push_back(p.y);
        }
    }
    for (std::size_t i = 1; i < f.x.size() && f.type != 'L'; ++i) {
        const bool ordered = f.type == 'C' || f.type == 'M' ? f.x[i] > f.x[i - 1] : f.x[i] >= f.x[i - 1];
        if (!ordered) {
            error(st.line, "функция '" + f.name + "': значения аргумента в точках должны возрастать (точка " +
                               std::to_string(i + 1) + ")");
            return;
        }
    }
    if (f.type == 'C') {
        for (std::size_t i = 0; i + 1 < f.x.size(); ++i)
            f.slope.push_back((f.y[i + 1] - f.y[i]) / (f.x[i + 1] - f.x[i]));
    }
    if ((f.type == 'C' || f.type == 'D') && f.x.back() > f.x.front())
        buildGrid(f);
    if (f.type == 'C' && f.randomArgument)
        buildRandomGrid(f);
}

void Compiler::buildRandomGrid(Function &f)
{
    const std::size_t cells = std::size_t{1} << kRandomGridBits;
    f.randomGrid.resize(cells);
    std::size_t i = 0;
    for (std::size_t k = 0; k < cells; ++k) {
        const double at = static_cast<double>(k) / static_cast<double>(cells);
        while (i + 2 < f.x.size() && f.x[i + 1] <= at)
            ++i;
        f.randomGrid[k] = static_cast<std::int32_t>(i);
    }
}

void Compiler::buildGrid(Function &f)
{
    const std::size_t cells = std::min<std::size_t>(8192, 64 * f.x.size());
    f.gridScale = static_cast<double>(cells) / (f.x.back() - f.x.front());
    f.grid.resize(cells + 1);
    std::size_t i = 0;
    for (std::size_t k = 0; k <= cells; ++k) {
        const double at = f.x.front() + static_cast<double>(k) / f.gridScale;
        while (i + 1 < f.x.size() && f.x[i + 1] <= at)
            ++i;
        f.grid[k] = static_cast<std::int32_t>(i);
    }
}

void Compiler::compileVariable(const Statement &st, Variable &v)
{
    if (st.operandField.empty()) {
        error(st.line, st.operation + ": не задано выражение");
        return;
    }
    std::vector<std::string> pendingNames;
    const WordResolver resolve = [&](const std::string &word, Operand &operand, std::string &message) {
        if (isMatrixElementText(word))
            return reportedWord(matrixElementOperand(word, st.line, operand, &message), st.line, operand,
                                message);
        if (const std::optional<SnaWord> sna = parseSnaWord(word))
            return reportedWord(attributeOperand(*sna, word, st.line, operand, &message), st.line, operand,
                                message);
        if (!isValidName(word)) {
            message = "неверное имя '" + quoteable(word) + "' в выражении";
            return false;
        }
        operand.kind = Operand::Kind::Constant;
        operand.index = kPendingName;
        pendingNames.push_back(word);
        return true;
    };
    std::string message;
    if (!compileExpression(st.operandField, resolve, v.code, message)) {
        error(st.line, message);
        return;
    }
    // Postfix keeps the operands in their written order, so the names pair up with the marked
    // nodes; the code is final now, so the node addresses stay valid.
    std::size_t next = 0;
    for (ExprNode &node : v.code) {
        if (node.op == ExprNode::Op::Push && node.operand.kind == Operand::Kind::Constant &&
            node.operand.index == kPendingName && next < pendingNames.size()) {
            node.operand.index = 0;
            fixups_.push_back({&node.operand, pendingNames[next++], st.line});
        }
    }
}

// A word of an expression that names something undefined (or is wrong otherwise) is reported here,
// and the expression read on as if it were 0: every such word of the statement is reported.
bool Compiler::reportedWord(bool resolved, int line, Operand &operand, std::string &message)
{
    if (resolved)
        return true;
    error(line, std::move(message));
    message.clear();
    operand = Operand{Operand::Kind::Constant, {}, 0, 0};
    return true;
}

void Compiler::compileTable(const Statement &st, Table &t)
{
    if (st.operands.size() != 4) {
        error(st.line, "TABLE: ожидалось 'ИМЯ TABLE аргумент,верхняя граница,ширина,число интервалов'");
        return;
    }
    if (st.operands[0] == "IA" || st.operands[0] == "RT") {
        error(st.line, "TABLE: режим " + st.operands[0] +
                           " не поддерживается; табулируйте время, например MP1 после MARK 1");
        return;
    }
    if (!definitionArgument(st.operands[0], st.line, t.argument))
        return;
    if (!t.argument.present()) {
        error(st.line, "TABLE: не указан аргумент таблицы");
        return;
    }
    std::int64_t upper = 0, width = 0, ranges = 0;
    if (!integerConstant(st.operands[1], st.line, "верхняя граница первого интервала", upper) ||
        !positiveConstant(st.operands[2], st.line, "ширина интервала", width) ||
        !positiveConstant(st.operands[3], st.line, "число интервалов", ranges))
        return;
    if (ranges > 10000) {
        error(st.line, "TABLE: число интервалов не больше 10000");
        return;
    }
    t.upper = upper;
    t.width = width;
    t.ranges = static_cast<std::int32_t>(ranges);
    t.frequency.assign(static_cast<std::size_t>(ranges), 0);
}

// "LS1" or "LS$NAME" sets the switch; ",0" or ",1" after it gives its state.
void Compiler::compileLogicInitial(const Statement &st, const std::string &item, const SnaWord &sna,
                                   bool asCommand)
{
    const std::size_t comma = item.find(',');
    std::int64_t value = 1;
    if (comma != std::string::npos &&
        (!integerConstant(item.substr(comma + 1), st.line, "состояние ключа", value) ||
         (value != 0 && value != 1))) {
        if (value != 0 && value != 1)
            error(st.line, "INITIAL: состояние логического ключа 0 или 1");
        return;
    }
    Operand target;
    if (!attributeOperand(sna, item.substr(0, comma), st.line, target, nullptr))
        return;
    if (asCommand) {
        Command c;
        c.kind = Command::Kind::SetLogicInitial;
        c.line = st.line;
        c.index = target.index;
        c.value = value;
        model().commands.push_back(c);
    } else {
        LogicSwitch &ls = model().logics.items[static_cast<std::size_t>(target.index)];
        ls.set = ls.initial = value != 0;
    }
}

void Compiler::compileInitial(const Statement &st, bool asCommand)
{
    if (st.operandField.empty()) {
        error(st.line, "INITIAL: ожидалось 'INITIAL X$ИМЯ,значение'");
        return;
    }
    for (const std::string &item : splitAt(st.operandField, '/')) {
        if (isMatrixElementText(item)) {
            compileMatrixInitial(st, item, asCommand);
            continue;
        }
        const std::size_t comma = item.find(',');
        if (const std::optional<SnaWord> ls = parseSnaWord(item.substr(0, comma));
            ls && ls->family == Family::LS) {
            compileLogicInitial(st, item, *ls, asCommand);
            continue;
        }
        const std::optional<SnaWord> sna = itemAttribute(item, Family::X);
        if (!sna) {
            error(st.line,
                  "INITIAL: ожидалось 'X$ИМЯ,значение' или 'X1,значение', а не '" + quoteable(item) + "'");
            return;
        }
        std::int64_t value = 0;
        if (!integerConstant(item.substr(comma + 1), st.line, "начальное значение", value))
            return;
        Operand target;
        if (!attributeOperand(*sna, item.substr(0, comma), st.line, target, nullptr))
            return;
        if (asCommand) {
            Command c;
            c.kind = Command::Kind::SetInitial;
            c.line = st.line;
            c.index = target.index;
            c.value = value;
            model().commands.push_back(c);
        } else {
            Savevalue &s = model().savevalues.items[target.index];
            s.value = s.initial = value;
        }
    }
}

} // namespace compiler_detail
} // namespace gpss
