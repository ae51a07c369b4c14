#include "model_compiler.hpp"

#include "expression.hpp"
#include "keywords.hpp"
#include "number_text.hpp"
#include "source_text.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace gpss {
namespace {

// The keyword of a block operation, or nullptr.
const Keyword *blockOperation(const std::string &op)
{
    const Keyword *k = findKeyword(op);
    return k && k->kind == KeywordKind::Block ? k : nullptr;
}

std::optional<Relation> relationOf(const std::string &word)
{
    static const std::pair<const char *, Relation> table[] = {{"L", Relation::L}, {"LE", Relation::LE},
                                                              {"E", Relation::E}, {"NE", Relation::NE},
                                                              {"G", Relation::G}, {"GE", Relation::GE}};
    for (const auto &[name, relation] : table) {
        if (word == name)
            return relation;
    }
    return std::nullopt;
}

std::optional<GateCondition> gateConditionOf(const std::string &word)
{
    static const std::pair<const char *, GateCondition> table[] = {
        {"U", GateCondition::U},     {"NU", GateCondition::NU}, {"SE", GateCondition::SE},
        {"SNE", GateCondition::SNE}, {"SF", GateCondition::SF}, {"SNF", GateCondition::SNF}};
    for (const auto &[name, condition] : table) {
        if (word == name)
            return condition;
    }
    return std::nullopt;
}

// A number written for an entity that lies where the names' numbers are.
bool isNamedRange(EntityClass cls, std::int64_t number)
{
    return cls != EntityClass::None && cls != EntityClass::Parameter && cls != EntityClass::Stream &&
           cls != EntityClass::Block && number >= kFirstNamedEntityNumber;
}

bool isFacilityCondition(GateCondition c)
{
    return c == GateCondition::U || c == GateCondition::NU;
}

// Where a name is waiting for its number (used as a value before it was known as an entity).
struct NameFixup
{
    Operand *operand;
    std::string name;
    int line;
};

class Compiler
{
public:
    explicit Compiler(const ParsedSource &source) : source_(source) {}

    CompiledModel run()
    {
        findEnd();
        for (const Diagnostic &d : source_.errors) {
            if (d.line <= endLine_)
                out_.errors.push_back(d);
        }
        defineEquates();
        placeBlocksAndLabels();
        declareDefinitions();
        compileDefinitionBodies();
        findEvaluationLoops();
        compileBlocks();
        compileCommands();
        resolveNameFixups();
        model().parameterCount = std::max(parameterCount_, usesComputedParameter_ ? 16 : 0);
        std::stable_sort(out_.errors.begin(), out_.errors.end(),
                         [](const Diagnostic &a, const Diagnostic &b) { return a.line < b.line; });
        out_.errorCount = out_.errors.size();
        if (out_.errors.size() > kMaxReportedErrors) {
            out_.errors.resize(kMaxReportedErrors);
            out_.errors.push_back(
                {0, "слишком много ошибок; показаны первые " + std::to_string(kMaxReportedErrors)});
        }
        return std::move(out_);
    }

private:
    Model &model() { return out_.model; }
    void error(int line, std::string message) { out_.errors.push_back({line, std::move(message)}); }

    bool active(const Statement &st) const { return st.line <= endLine_; }

    void findEnd()
    {
        for (const Statement &st : source_.statements) {
            if (st.operation == "END") {
                endLine_ = st.line;
                break;
            }
        }
    }

    // ---- Names and numbers ----------------------------------------------------------------

    std::int64_t numberOfName(const std::string &name)
    {
        const auto it = model().names.find(name);
        if (it != model().names.end())
            return it->second;
        const std::int64_t number = nextNameNumber_++;
        model().names.emplace(name, number);
        return number;
    }

    bool checkName(const std::string &name, int line)
    {
        if (isValidName(name))
            return true;
        error(line, "неверное имя " + invalidNameReason(name));
        return false;
    }

    // ---- Pass 0: EQU gives names their numbers before anything else meets them -------------

    void defineEquates()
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
                error(st.line, "EQU: значение " + std::to_string(value) + " слишком велико: " + kNumberedRangeRule);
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

    // ---- Pass 1: blocks get their locations, labels their values --------------------------

    void placeBlocksAndLabels()
    {
        bool afterStart = false;
        for (const Statement &st : source_.statements) {
            if (!active(st))
                break;
            if (st.operation == "START")
                afterStart = true;
            const Keyword *info = blockOperation(st.operation);
            if (!info)
                continue;
            if (afterStart) {
                error(st.line, "блок " + st.operation +
                                   " после START: все блоки модели должны стоять до первого START");
                continue;
            }
            if (static_cast<int>(model().blocks.size()) >= kMaxBlocks) {
                error(st.line, "превышен предел числа блоков (" + std::to_string(kMaxBlocks) + ")");
                break;
            }
            Block block;
            block.type = info->block;
            block.line = st.line;
            block.label = st.label;
            model().blocks.push_back(block);
            blockStatements_.push_back(&st);
            if (st.label.empty())
                continue;
            if (const auto equated = equateLines_.find(st.label); equated != equateLines_.end()) {
                error(st.line, "имя '" + st.label + "' уже задано оператором EQU в строке " +
                                   std::to_string(equated->second));
                continue;
            }
            const auto known = labelLines_.find(st.label);
            if (known != labelLines_.end()) {
                error(st.line,
                      "метка '" + st.label + "' уже определена в строке " + std::to_string(known->second));
                continue;
            }
            labelLines_.emplace(st.label, st.line);
            model().names.emplace(st.label, static_cast<std::int64_t>(model().blocks.size()));
        }
        Block end;
        end.type = BlockType::OffEnd;
        model().blocks.push_back(end);
    }

    std::size_t blockCount() const { return out_.model.blocks.size() - 1; }

    // ---- Pass 2: definitions ---------------------------------------------------------------

    void declareDefinitions()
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
            else if (st.operation == "TABLE")
                declare(st, model().tables, "таблица", "определена");
        }
    }

    template <typename T>
    void declare(const Statement &st, Registry<T> &registry, const char *what, const char *defined)
    {
        if (st.badLabel)
            return; // the bad name is reported already
        if (st.label.empty()) {
            error(st.line, std::string("у оператора ") + st.operation + " нет имени в поле метки");
            return;
        }
        if (labelLines_.count(st.label)) {
            error(st.line, "имя '" + st.label + "' уже занято меткой блока в строке " +
                               std::to_string(labelLines_[st.label]));
            return;
        }
        if (parseSnaWord(st.label)) {
            error(st.line,
                  "имя '" + st.label + "' читается как стандартный числовой атрибут; выберите другое имя");
            return;
        }
        const std::int64_t number = numberOfName(st.label);
        const std::int32_t existing = registry.find(number);
        if (existing >= 0) {
            error(st.line, std::string(what) + " '" + st.label + "' уже " + defined + " в строке " +
                               std::to_string(registry.items[existing].line));
            return;
        }
        const std::int32_t index = registry.add(number, st.label);
        registry.items[index].line = st.line;
        definitionIndex_[&st] = index;
    }

    // "NAME STORAGE 3" or "STORAGE S1,3/S$NAME,4".
    void defineStorages(const Statement &st)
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
                error(st.line,
                      "хранилище '" + s.name + "' уже определено в строке " + std::to_string(s.line));
                return;
            }
            s.line = st.line;
            s.capacity = capacity;
        });
    }

    template <typename Apply> void forEachStorageSetting(const Statement &st, Apply apply)
    {
        if (!st.label.empty()) {
            if (st.operands.size() != 1) {
                error(st.line, "STORAGE: ожидалась одна ёмкость, например 'ИМЯ STORAGE 3'");
                return;
            }
            std::int64_t capacity = 0;
            if (!positiveConstant(st.operands[0], st.line, "ёмкость хранилища", capacity))
                return;
            apply(model().storages.findOrAdd(numberOfName(st.label), st.label), capacity);
            return;
        }
        for (const std::string &item : splitAt(st.operandField, '/')) {
            const std::size_t comma = item.find(',');
            const std::optional<SnaWord> sna = itemAttribute(item, Family::S);
            if (!sna) {
                error(st.line, "STORAGE: ожидалось 'ИМЯ STORAGE ёмкость' или 'STORAGE S1,ёмкость', а не '" +
                                   quoteable(item) + "'");
                return;
            }
            std::int64_t capacity = 0;
            if (!positiveConstant(item.substr(comma + 1), st.line, "ёмкость хранилища", capacity))
                return;
            const std::int64_t number = sna->name.empty() ? sna->number : numberOfName(sna->name);
            if (!sna->name.empty() && !checkName(sna->name, st.line))
                return;
            if (sna->name.empty() && sna->number <= 0) {
                error(st.line, "номер хранилища должен быть положительным");
                return;
            }
            if (sna->name.empty() && sna->number >= kFirstNamedEntityNumber) {
                error(st.line, std::string("номер хранилища слишком велик: ") + kNumberedRangeRule);
                return;
            }
            apply(model().storages.findOrAdd(number, sna->name), capacity);
        }
    }

    // The attribute before the comma of an "S1,3" or "X$NAME,5" item, when it is of the family.
    static std::optional<SnaWord> itemAttribute(const std::string &item, Family family)
    {
        const std::size_t comma = item.find(',');
        if (comma == std::string::npos)
            return std::nullopt;
        std::optional<SnaWord> sna = parseSnaWord(item.substr(0, comma));
        if (!sna || sna->family != family)
            return std::nullopt;
        return sna;
    }

    static std::vector<std::string> splitAt(const std::string &text, char separator)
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

    void compileDefinitionBodies()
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
        }
    }

    // A FUNCTION or VARIABLE whose value needs itself, directly or through others, would recurse
    // without end when first used: refused here, at the line of the first definition of the loop.
    void findEvaluationLoops()
    {
        const auto functions = model().functions.items.size();
        const auto total = functions + model().variables.items.size();
        // Node k: function k, or variable k - functions.
        auto dependencies = [&](std::size_t k) {
            std::vector<std::size_t> out;
            auto add = [&](const Operand &o) {
                if (o.kind != Operand::Kind::Attribute)
                    return;
                if (o.family == Family::FN)
                    out.push_back(static_cast<std::size_t>(o.index));
                else if (o.family == Family::V)
                    out.push_back(functions + static_cast<std::size_t>(o.index));
            };
            if (k < functions) {
                add(model().functions.items[k].argument);
            } else {
                for (const ExprNode &node : model().variables.items[k - functions].code)
                    add(node.operand);
            }
            return out;
        };
        auto nameOf = [&](std::size_t k) {
            return k < functions ? "FN$" + model().functions.items[k].name
                                 : "V$" + model().variables.items[k - functions].name;
        };
        auto lineOf = [&](std::size_t k) {
            return k < functions ? model().functions.items[k].line : model().variables.items[k - functions].line;
        };
        enum : std::uint8_t { Unseen, OnPath, Done };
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
                    const std::size_t first = *std::min_element(
                        loop.begin(), loop.end(), [&](std::size_t a, std::size_t b) { return lineOf(a) < lineOf(b); });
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

    void compileFunction(const Statement &st, Function &f)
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
        if (type.size() < 2 || (type[0] != 'C' && type[0] != 'D' && type[0] != 'L') ||
            !parseInteger(type.substr(1), count, tooLarge) || type[1] == '-' || type[1] == '+') {
            error(st.line, "неверный тип функции '" + quoteable(type) + "': ожидалось Cn, Dn или Ln");
            return;
        }
        if (tooLarge || count < 1 || count > kMaxFunctionPoints) {
            error(st.line, "число точек функции должно быть от 1 до " + std::to_string(kMaxFunctionPoints));
            return;
        }
        f.type = type[0];
        if (f.type == 'C' && count < 2) {
            error(st.line, "непрерывной функции (C) нужны хотя бы две точки");
            return;
        }
        if (static_cast<std::int64_t>(st.points.size()) != count)
            return; // the parser reported the missing points
        for (const FunctionPoint &p : st.points) {
            f.x.push_back(p.x);
            f.y.push_back(p.y);
        }
        for (std::size_t i = 1; i < f.x.size() && f.type != 'L'; ++i) {
            const bool ordered = f.type == 'C' ? f.x[i] > f.x[i - 1] : f.x[i] >= f.x[i - 1];
            if (!ordered) {
                error(st.line, "функция '" + f.name +
                                   "': значения аргумента в точках должны возрастать (точка " +
                                   std::to_string(i + 1) + ")");
                return;
            }
        }
        if (f.type == 'C') {
            for (std::size_t i = 0; i + 1 < f.x.size(); ++i)
                f.slope.push_back((f.y[i + 1] - f.y[i]) / (f.x[i + 1] - f.x[i]));
        }
        if (f.type != 'L' && f.x.back() > f.x.front())
            buildGrid(f);
        if (f.type == 'C' && f.randomArgument)
            buildRandomGrid(f);
    }

    static void buildRandomGrid(Function &f)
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

    static void buildGrid(Function &f)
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

    void compileVariable(const Statement &st, Variable &v)
    {
        if (st.operandField.empty()) {
            error(st.line, "VARIABLE: не задано выражение");
            return;
        }
        std::vector<std::string> pendingNames;
        const WordResolver resolve = [&](const std::string &word, Operand &operand, std::string &message) {
            if (const std::optional<SnaWord> sna = parseSnaWord(word))
                return attributeOperand(*sna, word, st.line, operand, &message);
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

    static constexpr std::int32_t kPendingName = -2;

    void compileTable(const Statement &st, Table &t)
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

    void compileInitial(const Statement &st, bool asCommand)
    {
        if (st.operandField.empty()) {
            error(st.line, "INITIAL: ожидалось 'INITIAL X$ИМЯ,значение'");
            return;
        }
        for (const std::string &item : splitAt(st.operandField, '/')) {
            const std::size_t comma = item.find(',');
            const std::optional<SnaWord> sna = itemAttribute(item, Family::X);
            if (!sna) {
                error(st.line, "INITIAL: ожидалось 'X$ИМЯ,значение' или 'X1,значение', а не '" +
                                   quoteable(item) + "'");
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

    // ---- Operands --------------------------------------------------------------------------

    bool integerConstant(const std::string &text, int line, const char *what, std::int64_t &value)
    {
        bool tooLarge = false;
        if (!parseInteger(text, value, tooLarge)) {
            error(line, std::string(what) + ": ожидалось целое число, а не '" + quoteable(text) + "'");
            return false;
        }
        if (tooLarge) {
            error(line, std::string(what) + ": число '" + quoteable(text) + "' слишком велико");
            return false;
        }
        return true;
    }

    bool positiveConstant(const std::string &text, int line, const char *what, std::int64_t &value)
    {
        if (!integerConstant(text, line, what, value))
            return false;
        if (value <= 0) {
            error(line, std::string(what) + " должна быть больше нуля");
            return false;
        }
        return true;
    }

    // An SNA word to an operand. With message set, errors go there instead of the list.
    bool attributeOperand(const SnaWord &sna, const std::string &word, int line, Operand &out,
                          std::string *message)
    {
        auto fail = [&](std::string text) {
            if (message)
                *message = std::move(text);
            else
                error(line, std::move(text));
            return false;
        };
        out.kind = Operand::Kind::Attribute;
        out.family = sna.family;
        const EntityClass cls = entityClassOf(sna.family);
        if (!sna.name.empty() && cls != EntityClass::Parameter && cls != EntityClass::Stream &&
            !isValidName(sna.name))
            return fail("неверное имя '" + quoteable(sna.name) + "' в '" + quoteable(word) + "'");
        if (sna.name.empty() && cls != EntityClass::None && sna.number <= 0)
            return fail("номер в '" + quoteable(word) + "' должен быть положительным");
        if (sna.name.empty() && isNamedRange(cls, sna.number))
            return fail("номер в '" + quoteable(word) + "' слишком велик: " + kNumberedRangeRule);
        switch (cls) {
        case EntityClass::None:
            return true;
        case EntityClass::Parameter:
            if (!sna.name.empty())
                return fail("параметры транзакций задаются номером: '" + quoteable(word) + "'");
            if (sna.number > kMaxParameters)
                return fail("номер параметра больше " + std::to_string(kMaxParameters) + ": '" + word + "'");
            out.index = static_cast<std::int32_t>(sna.number);
            parameterCount_ = std::max(parameterCount_, out.index);
            return true;
        case EntityClass::Stream:
            if (!sna.name.empty() || sna.number > kRandomStreams)
                return fail("генератор случайных чисел задаётся как RN1..RN8, а не '" + quoteable(word) +
                            "'");
            out.index = static_cast<std::int32_t>(sna.number - 1);
            return true;
        case EntityClass::Block: {
            std::int64_t location = sna.number;
            if (!sna.name.empty()) {
                if (!labelLines_.count(sna.name))
                    return fail("метка '" + sna.name + "' не определена");
                location = model().names[sna.name];
            }
            if (location > static_cast<std::int64_t>(blockCount()))
                return fail("блока " + std::to_string(location) + " нет в модели");
            out.index = static_cast<std::int32_t>(location - 1);
            return true;
        }
        default:
            break;
        }
        const std::int64_t number = sna.name.empty() ? sna.number : numberOfName(sna.name);
        const std::int32_t index = entityIndex(cls, number, sna.name);
        if (index < 0)
            return fail(undefinedMessage(cls, sna.name.empty() ? std::to_string(number) : sna.name));
        out.index = index;
        return true;
    }

    // Index of an entity; implicitly created classes are created, defined ones must exist.
    std::int32_t entityIndex(EntityClass cls, std::int64_t number, const std::string &name)
    {
        switch (cls) {
        case EntityClass::Facility:
            return model().facilities.findOrAdd(number, name);
        case EntityClass::Queue:
            return model().queues.findOrAdd(number, name);
        case EntityClass::Savevalue:
            return model().savevalues.findOrAdd(number, name);
        case EntityClass::Storage: {
            const std::int32_t index = model().storages.find(number);
            return index >= 0 && model().storages.items[index].line != 0 ? index : -1;
        }
        case EntityClass::Function:
            return model().functions.find(number);
        case EntityClass::Variable:
            return model().variables.find(number);
        case EntityClass::Table:
            return model().tables.find(number);
        default:
            return -1;
        }
    }

    static std::string undefinedMessage(EntityClass cls, const std::string &name)
    {
        switch (cls) {
        case EntityClass::Storage:
            return "хранилище '" + name + "' не определено (нужен оператор STORAGE)";
        case EntityClass::Function:
            return "функция '" + name + "' не определена (нужен оператор FUNCTION)";
        case EntityClass::Variable:
            return "переменная '" + name + "' не определена (нужен оператор VARIABLE)";
        case EntityClass::Table:
            return "таблица '" + name + "' не определена (нужен оператор TABLE)";
        default:
            return "имя '" + name + "' не определено";
        }
    }

    // A value operand: empty, integer constant, SNA, or a name standing for its number.
    bool valueOperand(const std::string &text, int line, Operand &out)
    {
        out = Operand{};
        if (text.empty())
            return true;
        const char c = text[0];
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            bool tooLarge = false;
            double real = 0;
            if (parseInteger(text, out.value, tooLarge)) {
                if (tooLarge) {
                    error(line, "число '" + quoteable(text) + "' слишком велико (предел 2147483647)");
                    return false;
                }
                out.kind = Operand::Kind::Constant;
                return true;
            }
            if (parseReal(text, real))
                error(line, "ожидалось целое число, а не '" + quoteable(text) + "'");
            else
                error(line, "неверное число '" + quoteable(text) + "'");
            return false;
        }
        if (const std::optional<SnaWord> sna = parseSnaWord(text))
            return attributeOperand(*sna, text, line, out, nullptr);
        if (!isValidName(text)) {
            error(line, "неверный операнд '" + quoteable(text) + "'");
            return false;
        }
        out.kind = Operand::Kind::Constant;
        return true;
    }

    // The argument of a FUNCTION or TABLE: a name stands for its number, and must be defined
    // somewhere in the model. The definitions' addresses are stable by now.
    bool definitionArgument(const std::string &text, int line, Operand &out)
    {
        return blockValue(text, line, out);
    }

    // A value operand kept inside a block (stable address), so names can be fixed up later.
    bool blockValue(const std::string &text, int line, Operand &out)
    {
        if (!valueOperand(text, line, out))
            return false;
        if (out.isConstant() && !text.empty() && isValidName(text) && !parseSnaWord(text))
            fixups_.push_back({&out, text, line});
        return true;
    }

    bool entityOperand(const std::string &text, int line, EntityClass cls, EntityRef &ref)
    {
        if (text.empty()) {
            error(line, "не указан объект (операнд A)");
            return false;
        }
        const char c = text[0];
        if (c >= '0' && c <= '9') {
            std::int64_t number = 0;
            if (!integerConstant(text, line, "номер объекта", number))
                return false;
            if (number <= 0) {
                error(line, "номер объекта должен быть положительным");
                return false;
            }
            if (isNamedRange(cls, number)) {
                error(line, "номер объекта " + text + " слишком велик: " + kNumberedRangeRule);
                return false;
            }
            ref.index = entityIndex(cls, number, {});
            if (ref.index < 0) {
                error(line, undefinedMessage(cls, text));
                return false;
            }
            return true;
        }
        // P, X, V and FN name the entity number indirectly; a word like "Q1" or "F2" that is a valid
        // name is taken as a name here, which is what people mean by "QUEUE Q1".
        const std::optional<SnaWord> sna = parseSnaWord(text);
        if (sna && entityClassOf(sna->family) == cls && sna->family != Family::FN &&
            sna->family != Family::V && sna->family != Family::X) {
            // "ENTER S1", "QUEUE Q$LINE": the entity itself.
            if (sna->name.empty() && sna->number <= 0) {
                error(line, "номер объекта должен быть положительным");
                return false;
            }
            if (sna->name.empty() && isNamedRange(cls, sna->number)) {
                error(line, "номер объекта в '" + text + "' слишком велик: " + kNumberedRangeRule);
                return false;
            }
            if (!sna->name.empty() && !checkName(sna->name, line))
                return false;
            const std::int64_t number = sna->name.empty() ? sna->number : numberOfName(sna->name);
            ref.index = entityIndex(cls, number, sna->name);
            if (ref.index < 0) {
                error(line, undefinedMessage(cls, sna->name.empty() ? std::to_string(number) : sna->name));
                return false;
            }
            return true;
        }
        if (sna && (sna->family == Family::P || sna->family == Family::X || sna->family == Family::V ||
                    sna->family == Family::FN || !isValidName(text))) {
            return attributeOperand(*sna, text, line, ref.number, nullptr);
        }
        if (!checkName(text, line))
            return false;
        if (numberOfName(text) < 1) {
            error(line, "имя '" + text + "' равно " + std::to_string(numberOfName(text)) +
                            " (EQU) и не может называть объект: номера объектов от 1");
            return false;
        }
        ref.index = entityIndex(cls, numberOfName(text), text);
        if (ref.index < 0) {
            error(line, undefinedMessage(cls, text));
            return false;
        }
        return true;
    }

    // A parameter number operand: a constant 1..kMaxParameters, or an SNA evaluated at run time.
    bool parameterOperand(const std::string &text, int line, Operand &out)
    {
        if (text.empty()) {
            error(line, "не указан номер параметра");
            return false;
        }
        if (!valueOperand(text, line, out))
            return false;
        if (out.isConstant()) {
            if (isValidName(text)) {
                error(line, "параметры транзакций задаются номером, а не именем '" + text + "'");
                return false;
            }
            if (out.value < 1 || out.value > kMaxParameters) {
                error(line, "номер параметра должен быть от 1 до " + std::to_string(kMaxParameters));
                return false;
            }
            parameterCount_ = std::max(parameterCount_, static_cast<int>(out.value));
        } else {
            usesComputedParameter_ = true;
        }
        return true;
    }

    bool target(const std::string &text, int line, std::int32_t &out, std::int32_t nextBlock)
    {
        if (text.empty()) {
            out = nextBlock;
            if (nextBlock >= static_cast<std::int32_t>(blockCount())) {
                error(line, "переход к следующему блоку невозможен: это последний блок");
                return false;
            }
            return true;
        }
        if (text[0] >= '0' && text[0] <= '9') {
            std::int64_t location = 0;
            if (!integerConstant(text, line, "номер блока", location))
                return false;
            if (location < 1 || location > static_cast<std::int64_t>(blockCount())) {
                error(line, "блока " + text + " нет в модели");
                return false;
            }
            out = static_cast<std::int32_t>(location - 1);
            return true;
        }
        if (!labelLines_.count(text)) {
            if (checkName(text, line))
                error(line, "метка '" + text + "' не определена");
            return false;
        }
        out = static_cast<std::int32_t>(model().names[text] - 1);
        return true;
    }

    // "5", "5+", "NAME-": the operand and how the value is applied.
    static std::string splitUpdateMode(const std::string &text, UpdateMode &mode)
    {
        mode = UpdateMode::Set;
        if (text.size() > 1 && (text.back() == '+' || text.back() == '-')) {
            mode = text.back() == '+' ? UpdateMode::Add : UpdateMode::Subtract;
            return text.substr(0, text.size() - 1);
        }
        return text;
    }

    // ---- Pass 3: blocks --------------------------------------------------------------------

    void compileBlocks()
    {
        for (std::size_t i = 0; i < blockStatements_.size(); ++i)
            compileBlock(*blockStatements_[i], model().blocks[i], static_cast<std::int32_t>(i));
    }

    void compileBlock(const Statement &st, Block &b, std::int32_t index)
    {
        const Keyword *info = blockOperation(st.operation);
        const std::vector<std::string> &ops = st.operands;
        if (ops.size() > info->maxOperands) {
            error(st.line, std::string(info->word) + ": лишние операнды (не больше " +
                               std::to_string(info->maxOperands) + ")");
            return;
        }
        auto op = [&](std::size_t k) -> const std::string & {
            static const std::string empty;
            return k < ops.size() ? ops[k] : empty;
        };
        const int line = st.line;
        const std::int32_t next = index + 1;
        switch (b.type) {
        case BlockType::Generate:
            if (blockValue(op(0), line, b.a) && blockValue(op(1), line, b.b) &&
                blockValue(op(2), line, b.c) && blockValue(op(3), line, b.d) &&
                blockValue(op(4), line, b.e)) {
                b.fnModifier = b.b.kind == Operand::Kind::Attribute && b.b.family == Family::FN;
                const bool noInterval = !b.a.present() || (b.a.isConstant() && b.a.value == 0 && op(0) == "0");
                if (noInterval && !b.d.present())
                    error(line, "GENERATE: без интервала (операнд A) нужен предел числа транзакций (операнд D), "
                                "иначе транзакции создаются без конца в один момент");
            }
            break;
        case BlockType::Terminate:
            blockValue(op(0), line, b.a);
            break;
        case BlockType::Advance:
            if (blockValue(op(0), line, b.a) && blockValue(op(1), line, b.b))
                b.fnModifier = b.b.kind == Operand::Kind::Attribute && b.b.family == Family::FN;
            break;
        case BlockType::Assign: {
            UpdateMode mode{};
            const std::string parameter = splitUpdateMode(op(0), mode);
            b.mode = static_cast<std::uint8_t>(mode);
            if (!parameterOperand(parameter, line, b.a) ||
                !requireOperand(op(1), line, "не указано значение (операнд B)") || !blockValue(op(1), line, b.b))
                break;
            if (!op(2).empty()) {
                EntityRef fn;
                if (entityOperand(op(2), line, EntityClass::Function, fn)) {
                    if (fn.index < 0)
                        error(line, "ASSIGN: операнд C должен быть именем функции");
                    else
                        b.c = Operand{Operand::Kind::Attribute, Family::FN, fn.index, 0};
                }
            }
            break;
        }
        case BlockType::Priority:
            if (requireOperand(op(0), line, "не указан приоритет (операнд A)"))
                blockValue(op(0), line, b.a);
            break;
        case BlockType::Seize:
        case BlockType::Release:
            entityOperand(op(0), line, EntityClass::Facility, b.entity);
            break;
        case BlockType::Enter:
        case BlockType::Leave:
            if (entityOperand(op(0), line, EntityClass::Storage, b.entity))
                blockValue(op(1), line, b.b);
            break;
        case BlockType::Queue:
        case BlockType::Depart:
            if (entityOperand(op(0), line, EntityClass::Queue, b.entity))
                blockValue(op(1), line, b.b);
            break;
        case BlockType::Transfer:
            compileTransfer(st, b, next);
            break;
        case BlockType::Test: {
            const std::optional<Relation> relation = relationOf(st.condition);
            if (!relation) {
                error(line, "TEST: неверное условие '" + quoteable(st.condition) + "' (L, LE, E, NE, G, GE)");
                break;
            }
            b.mode = static_cast<std::uint8_t>(*relation);
            if (requireOperand(op(0), line, "не указан операнд A") && requireOperand(op(1), line, "не указан операнд B") &&
                blockValue(op(0), line, b.a) && blockValue(op(1), line, b.b) && !op(2).empty())
                target(op(2), line, b.targetC, next);
            break;
        }
        case BlockType::Gate: {
            const std::optional<GateCondition> condition = gateConditionOf(st.condition);
            if (!condition) {
                error(line,
                      "GATE: неверное условие '" + quoteable(st.condition) + "' (U, NU, SE, SNE, SF, SNF)");
                break;
            }
            b.mode = static_cast<std::uint8_t>(*condition);
            const EntityClass cls =
                isFacilityCondition(*condition) ? EntityClass::Facility : EntityClass::Storage;
            if (entityOperand(op(0), line, cls, b.entity) && !op(1).empty())
                target(op(1), line, b.targetB, next);
            break;
        }
        case BlockType::Mark:
            if (!op(0).empty())
                parameterOperand(op(0), line, b.a);
            break;
        case BlockType::Tabulate:
            if (entityOperand(op(0), line, EntityClass::Table, b.entity))
                blockValue(op(1), line, b.b);
            break;
        case BlockType::Savevalue: {
            UpdateMode mode{};
            const std::string name = splitUpdateMode(op(0), mode);
            b.mode = static_cast<std::uint8_t>(mode);
            if (entityOperand(name, line, EntityClass::Savevalue, b.entity) &&
                requireOperand(op(1), line, "не указано значение (операнд B)"))
                blockValue(op(1), line, b.b);
            break;
        }
        case BlockType::Count:
            compileCount(st, b);
            break;
        case BlockType::Loop:
            if (parameterOperand(op(0), line, b.a) &&
                requireOperand(op(1), line, "не указана метка перехода (операнд B)"))
                target(op(1), line, b.targetB, next);
            break;
        case BlockType::OffEnd:
            break;
        }
    }

    // `missing` is the whole message, "не указан..." agreeing with what is missing.
    bool requireOperand(const std::string &text, int line, const char *missing)
    {
        if (!text.empty())
            return true;
        error(line, missing);
        return false;
    }

    void compileTransfer(const Statement &st, Block &b, std::int32_t next)
    {
        const std::vector<std::string> &ops = st.operands;
        auto op = [&](std::size_t k) -> std::string { return k < ops.size() ? ops[k] : std::string(); };
        const int line = st.line;
        const std::string mode = op(0);
        if (mode.empty()) {
            b.mode = static_cast<std::uint8_t>(TransferMode::Unconditional);
            if (requireOperand(op(1), line, "не указан адрес перехода (операнд B)"))
                target(op(1), line, b.targetB, next);
            return;
        }
        if (mode == "BOTH" || mode == "ALL" || mode == "PICK") {
            b.mode = static_cast<std::uint8_t>(mode == "BOTH"  ? TransferMode::Both
                                               : mode == "ALL" ? TransferMode::All
                                                               : TransferMode::Pick);
            if (!target(op(1), line, b.targetB, next))
                return;
            if (mode != "BOTH" && !requireOperand(op(2), line, "не указан последний блок (операнд C)"))
                return;
            if (!target(op(2), line, b.targetC, next))
                return;
            if (b.targetC < b.targetB && mode != "BOTH")
                error(line, "TRANSFER " + mode + ": блок C стоит раньше блока B");
            b.d.kind = Operand::Kind::Constant;
            b.d.value = 1;
            if (mode == "ALL" && !op(3).empty())
                positiveConstant(op(3), line, "шаг TRANSFER ALL", b.d.value);
            return;
        }
        if (mode == "FN" || mode == "P") {
            b.mode =
                static_cast<std::uint8_t>(mode == "FN" ? TransferMode::Function : TransferMode::Parameter);
            if (!requireOperand(op(1), line, mode == "FN" ? "не указана функция (операнд B)" : "не указан параметр (операнд B)"))
                return;
            if (mode == "FN") {
                EntityRef fn;
                if (entityOperand(op(1), line, EntityClass::Function, fn) && fn.index >= 0)
                    b.b = Operand{Operand::Kind::Attribute, Family::FN, fn.index, 0};
            } else if (parameterOperand(op(1), line, b.b) && b.b.isConstant()) {
                b.b = Operand{Operand::Kind::Attribute, Family::P, static_cast<std::int32_t>(b.b.value), 0};
            }
            b.c.kind = Operand::Kind::Constant;
            if (!op(2).empty())
                integerConstant(op(2), line, "смещение (операнд C)", b.c.value);
            return;
        }
        if (mode == "SBR") {
            b.mode = static_cast<std::uint8_t>(TransferMode::Subroutine);
            if (requireOperand(op(1), line, "не указан адрес подпрограммы (операнд B)") &&
                target(op(1), line, b.targetB, next) &&
                requireOperand(op(2), line, "не указан параметр для адреса возврата (операнд C)"))
                parameterOperand(op(2), line, b.c);
            return;
        }
        double fraction = 0;
        if (mode.find('.') != std::string::npos) {
            if (!parseReal(mode, fraction) || fraction < 0 || fraction > 1) {
                error(line,
                      "TRANSFER: доля '" + quoteable(mode) + "' должна быть дробью от 0 до 1, например .25");
                return;
            }
        } else {
            std::int64_t perMille = 0;
            bool tooLarge = false;
            if (!parseInteger(mode, perMille, tooLarge) || tooLarge || perMille < 0 || perMille > 1000) {
                error(line, "TRANSFER: неверный режим '" + quoteable(mode) +
                                "' (ожидалось пусто, доля вида .25, BOTH, ALL, PICK, FN, P или SBR)");
                return;
            }
            fraction = static_cast<double>(perMille) / 1000.0;
        }
        b.mode = static_cast<std::uint8_t>(TransferMode::Fraction);
        b.fraction = fraction;
        if (target(op(1), line, b.targetB, next))
            target(op(2), line, b.targetC, next);
    }

    // COUNT X A,B,C[,D,E]: parameter A gets the number of entities B..C that satisfy X.
    void compileCount(const Statement &st, Block &b)
    {
        const std::vector<std::string> &ops = st.operands;
        auto op = [&](std::size_t k) -> std::string { return k < ops.size() ? ops[k] : std::string(); };
        const int line = st.line;
        if (const std::optional<GateCondition> condition = gateConditionOf(st.condition)) {
            b.mode = static_cast<std::uint8_t>(*condition);
            b.countsRelation = false;
        } else if (const std::optional<Relation> relation = relationOf(st.condition)) {
            b.mode = static_cast<std::uint8_t>(*relation);
            b.countsRelation = true;
        } else {
            error(line, "COUNT: неверное условие '" + quoteable(st.condition) +
                            "' (U, NU, SE, SNE, SF, SNF или L, LE, E, NE, G, GE)");
            return;
        }
        if (!parameterOperand(op(0), line, b.a) || !requireOperand(op(1), line, "не указан нижний номер (операнд B)") ||
            !requireOperand(op(2), line, "не указан верхний номер (операнд C)") || !blockValue(op(1), line, b.b) ||
            !blockValue(op(2), line, b.c))
            return;
        if (!b.countsRelation)
            return;
        if (!requireOperand(op(3), line, "не указано значение для сравнения (операнд D)") ||
            !blockValue(op(3), line, b.d) ||
            !requireOperand(op(4), line, "не указан вид объектов (операнд E, например Q или F)"))
            return;
        const std::optional<SnaWord> family = parseSnaWord(op(4) + "1");
        const EntityClass cls = family ? entityClassOf(family->family) : EntityClass::None;
        if (!family || (cls != EntityClass::Queue && cls != EntityClass::Facility &&
                        cls != EntityClass::Storage && cls != EntityClass::Savevalue)) {
            error(line, "COUNT: операнд E должен называть атрибут очереди, прибора, хранилища или X, а не '" +
                            quoteable(op(4)) + "'");
            return;
        }
        b.countFamily = family->family;
    }

    // ---- Pass 4: control statements -------------------------------------------------------

    void compileCommands()
    {
        bool afterStart = false;
        bool sawStart = false;
        for (const Statement &st : source_.statements) {
            if (!active(st))
                break;
            Command c;
            c.line = st.line;
            if (st.operation == "START") {
                afterStart = sawStart = true;
                compileStart(st, c);
            } else if (st.operation == "RESET") {
                c.kind = Command::Kind::Reset;
                model().commands.push_back(c);
            } else if (st.operation == "CLEAR") {
                c.kind = Command::Kind::Clear;
                model().commands.push_back(c);
            } else if (st.operation == "STORAGE" && afterStart && !st.badLabel) {
                forEachStorageSetting(st, [&](std::int32_t index, std::int64_t capacity) {
                    if (model().storages.items[index].line == 0)
                        model().storages.items[index].line = st.line;
                    Command set = c;
                    set.kind = Command::Kind::SetCapacity;
                    set.index = index;
                    set.value = capacity;
                    model().commands.push_back(set);
                });
            } else if (st.operation == "INITIAL" && afterStart) {
                compileInitial(st, true);
            } else if (st.operation == "RMULT") {
                compileRmult(st, c);
            }
        }
        if (!sawStart)
            error(0, "в модели нет оператора START: моделирование не запускалось");
    }

    // RMULT a,b,...: seeds of RN1, RN2, ...; an empty operand leaves that stream as it is.
    void compileRmult(const Statement &st, Command &c)
    {
        if (st.operands.empty() || st.operands.size() > static_cast<std::size_t>(kRandomStreams)) {
            error(st.line, "RMULT: ожидалось от 1 до " + std::to_string(kRandomStreams) +
                               " начальных чисел генераторов RN1..RN" + std::to_string(kRandomStreams));
            return;
        }
        c.kind = Command::Kind::SetSeeds;
        for (const std::string &text : st.operands) {
            std::int64_t seed = 0;
            if (!text.empty()) {
                if (!integerConstant(text, st.line, "RMULT: начальное число", seed))
                    return;
                if (seed < 1 || seed > 2147483646) {
                    error(st.line, "RMULT: начальное число должно быть от 1 до 2147483646, а не " + text);
                    return;
                }
            }
            c.seeds.push_back(seed);
        }
        model().commands.push_back(c);
    }

    void compileStart(const Statement &st, Command &c)
    {
        c.kind = Command::Kind::Start;
        if (st.operands.empty() || st.operands[0].empty()) {
            error(st.line, "START: не указано число завершений");
            return;
        }
        if (!integerConstant(st.operands[0], st.line, "START: число завершений", c.count))
            return;
        if (c.count < 0) {
            error(st.line, "START: число завершений не может быть отрицательным");
            return;
        }
        if (st.operands.size() > 1 && !st.operands[1].empty()) {
            if (st.operands[1] != "NP") {
                error(st.line,
                      "START: операнд B может быть только NP, а не '" + quoteable(st.operands[1]) + "'");
                return;
            }
            c.noReport = true;
        }
        model().commands.push_back(c);
    }

    void resolveNameFixups()
    {
        for (const NameFixup &fix : fixups_) {
            const auto it = model().names.find(fix.name);
            if (it == model().names.end()) {
                error(fix.line, "имя '" + fix.name + "' не определено");
                continue;
            }
            fix.operand->kind = Operand::Kind::Constant;
            fix.operand->value = it->second;
        }
    }

    const ParsedSource &source_;
    CompiledModel out_;
    int endLine_ = 1 << 30;
    std::int64_t nextNameNumber_ = kFirstNamedEntityNumber;
    std::map<std::string, int> labelLines_;
    std::map<std::string, int> equateLines_;
    std::vector<const Statement *> blockStatements_;
    std::map<const Statement *, std::int32_t> definitionIndex_;
    std::vector<NameFixup> fixups_;
    int parameterCount_ = 0;
    bool usesComputedParameter_ = false;
};

} // namespace

CompiledModel compileModel(const ParsedSource &source)
{
    return Compiler(source).run();
}

} // namespace gpss
