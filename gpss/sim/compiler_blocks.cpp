// Blocks: locations and labels, then each block's operands.
#include "compiler.hpp"

namespace gpss {
namespace compiler_detail {

// Pass 1: blocks get their locations, labels their values.
void Compiler::placeBlocksAndLabels()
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
            error(st.line,
                  "блок " + st.operation + " после START: все блоки модели должны стоять до первого START");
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

// Pass 3: blocks.
void Compiler::compileBlocks()
{
    for (std::size_t i = 0; i < blockStatements_.size(); ++i)
        compileBlock(*blockStatements_[i], model().blocks[i], static_cast<std::int32_t>(i));
}

void Compiler::compileBlock(const Statement &st, Block &b, std::int32_t index)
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
        if (blockValues(line, {{op(0), &b.a}, {op(1), &b.b}, {op(2), &b.c}, {op(3), &b.d}, {op(4), &b.e}})) {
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
        if (blockValues(line, {{op(0), &b.a}, {op(1), &b.b}}))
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
        if (requireOperand(op(0), line, "не указан операнд A") &&
            requireOperand(op(1), line, "не указан операнд B") &&
            blockValues(line, {{op(0), &b.a}, {op(1), &b.b}}) && !op(2).empty())
            target(op(2), line, b.targetC, next);
        break;
    }
    case BlockType::Gate: {
        const std::optional<GateCondition> condition = gateConditionOf(st.condition);
        if (!condition) {
            error(line, "GATE: неверное условие '" + quoteable(st.condition) +
                            "' (U, NU, I, NI, FV, FNV, SE, SNE, SF, SNF, SV, SNV, LS, LR, M, NM)");
            break;
        }
        b.mode = static_cast<std::uint8_t>(*condition);
        if (*condition >= GateCondition::M) {
            compileMatchGate(st, b, next);
            break;
        }
        const EntityClass cls = conditionClass(*condition);
        if (entityOperand(op(0), line, cls, b.entity) && !op(1).empty())
            target(op(1), line, b.targetB, next);
        break;
    }
    case BlockType::Mark:
        if (!op(0).empty())
            parameterOperand(op(0), line, b.a);
        break;
    case BlockType::Tabulate:
        if (!entityOperand(op(0), line, EntityClass::Table, b.entity))
            break;
        if (b.entity.index >= 0 &&
            model().tables.items[static_cast<std::size_t>(b.entity.index)].queue >= 0) {
            error(line,
                  "TABULATE: таблица '" + op(0) + "' задана оператором QTABLE и заполняется блоком DEPART");
            break;
        }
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
    case BlockType::Select:
        compileCount(st, b);
        break;
    case BlockType::Loop:
        if (parameterOperand(op(0), line, b.a) &&
            requireOperand(op(1), line, "не указана метка перехода (операнд B)"))
            target(op(1), line, b.targetB, next);
        break;
    case BlockType::Logic: {
        const std::string &mode = st.condition;
        if (mode != "S" && mode != "R" && mode != "I") {
            error(line, "LOGIC: неверный режим '" + quoteable(mode) + "' (S, R или I)");
            break;
        }
        b.mode = static_cast<std::uint8_t>(mode == "S"   ? LogicMode::Set
                                           : mode == "R" ? LogicMode::Reset
                                                         : LogicMode::Invert);
        entityOperand(op(0), line, EntityClass::Logic, b.entity);
        break;
    }
    case BlockType::Link:
        compileLink(st, b, next);
        break;
    case BlockType::Unlink:
        compileUnlink(st, b, next);
        break;
    case BlockType::Msavevalue:
        compileMsavevalue(st, b);
        break;
    case BlockType::Preempt:
    case BlockType::Return:
    case BlockType::Funavail:
    case BlockType::Favail:
    case BlockType::Sunavail:
    case BlockType::Savail:
        compileTakeAway(st, b, next);
        break;
    case BlockType::Split:
        compileSplit(st, b, next);
        break;
    case BlockType::Assemble:
    case BlockType::Gather:
        compileAssemblyCount(st, b);
        break;
    case BlockType::Match:
        compileMatch(st, b, next);
        break;
    case BlockType::Print:
        compilePrint(st, b);
        break;
    case BlockType::OffEnd:
        break;
    }
}

void Compiler::compileTransfer(const Statement &st, Block &b, std::int32_t next)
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
        b.mode = static_cast<std::uint8_t>(mode == "FN" ? TransferMode::Function : TransferMode::Parameter);
        if (!requireOperand(op(1), line,
                            mode == "FN" ? "не указана функция (операнд B)"
                                         : "не указан параметр (операнд B)"))
            return;
        if (mode == "FN") {
            EntityRef fn;
            if (entityOperand(op(1), line, EntityClass::Function, fn) && fn.index >= 0)
                b.b = Operand{Operand::Kind::Attribute, Family::FN, fn.index, 0};
        } else if (parameterOperand(op(1), line, b.b) && b.b.isConstant()) {
            b.b = Operand{Operand::Kind::Attribute, Family::P, static_cast<std::int32_t>(b.b.value), 0};
        }
        b.c.kind = Operand::Kind::Constant;
        if (isValidName(op(2)) && !parseSnaWord(op(2)))
            fixups_.push_back({&b.c, op(2), line}); // a name stands for its value: a label, its location
        else if (!op(2).empty())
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
    if (mode == "SIM") {
        // B (empty: the next block) when not refused since the last TRANSFER SIM, else C.
        b.mode = static_cast<std::uint8_t>(TransferMode::Sim);
        if (target(op(1), line, b.targetB, next) &&
            requireOperand(op(2), line, "не указан блок для задержанных транзакций (операнд C)"))
            target(op(2), line, b.targetC, next);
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
                            "' (ожидалось пусто, доля вида .25, BOTH, ALL, PICK, FN, P, SBR или SIM)");
            return;
        }
        fraction = static_cast<double>(perMille) / 1000.0;
    }
    b.mode = static_cast<std::uint8_t>(TransferMode::Fraction);
    b.fraction = fraction;
    if (target(op(1), line, b.targetB, next))
        target(op(2), line, b.targetC, next);
}

// LINK A,B[,C]: chain A in order B (FIFO, LIFO or a parameter Pn / n); C where the first comer goes
// while the chain's link indicator is off.
void Compiler::compileLink(const Statement &st, Block &b, std::int32_t next)
{
    const std::vector<std::string> &ops = st.operands;
    auto op = [&](std::size_t k) -> std::string { return k < ops.size() ? ops[k] : std::string(); };
    const int line = st.line;
    if (!entityOperand(op(0), line, EntityClass::UserChain, b.entity) ||
        !requireOperand(op(1), line, "не указан порядок в списке (операнд B: FIFO, LIFO или параметр)"))
        return;
    if (op(1) == "FIFO") {
        b.mode = static_cast<std::uint8_t>(LinkOrder::Fifo);
    } else if (op(1) == "LIFO") {
        b.mode = static_cast<std::uint8_t>(LinkOrder::Lifo);
    } else {
        b.mode = static_cast<std::uint8_t>(LinkOrder::Parameter);
        std::string parameter = op(1);
        if (parameter.size() > 1 && parameter[0] == 'P' && parameter[1] >= '0' && parameter[1] <= '9')
            parameter.erase(0, 1);
        if (!parameterOperand(parameter, line, b.a))
            return;
    }
    if (!op(2).empty())
        target(op(2), line, b.targetC, next);
}

// UNLINK A,B,C[,D[,E[,F]]]: from chain A send C transactions (ALL or a count) to block B; D BACK takes
// them from the tail, or D a parameter number with E a value: only those whose parameter equals E
// (without E: equals the unlinking transaction's own); F where the unlinking one goes when none left.
void Compiler::compileUnlink(const Statement &st, Block &b, std::int32_t next)
{
    const std::vector<std::string> &ops = st.operands;
    auto op = [&](std::size_t k) -> std::string { return k < ops.size() ? ops[k] : std::string(); };
    const int line = st.line;
    if (!entityOperand(op(0), line, EntityClass::UserChain, b.entity) ||
        !requireOperand(op(1), line, "не указан блок для выведенных из списка (операнд B)") ||
        !target(op(1), line, b.targetB, next) ||
        !requireOperand(op(2), line, "не указано число выводимых (операнд C: число или ALL)"))
        return;
    if (op(2) == "ALL")
        b.all = true;
    else if (!blockValue(op(2), line, b.c))
        return;
    if (op(3) == "BACK") {
        b.back = true;
        if (!op(4).empty()) {
            error(line, "UNLINK: с BACK операнд E не нужен");
            return;
        }
    } else if (!op(3).empty()) {
        if (!parameterOperand(op(3), line, b.d) || !blockValue(op(4), line, b.e))
            return;
    } else if (!op(4).empty()) {
        error(line, "UNLINK: операнд E задаётся вместе с номером параметра в операнде D");
        return;
    }
    if (!op(5).empty())
        target(op(5), line, b.targetF, next);
}

// COUNT X A,B,C[,D,E]: parameter A gets the number of entities B..C that satisfy X.
void Compiler::compileCount(const Statement &st, Block &b)
{
    const std::vector<std::string> &ops = st.operands;
    auto op = [&](std::size_t k) -> std::string { return k < ops.size() ? ops[k] : std::string(); };
    const int line = st.line;
    const bool select = b.type == BlockType::Select;
    const std::string block = select ? "SELECT" : "COUNT";
    if (select && (st.condition == "MIN" || st.condition == "MAX")) {
        b.selectExtreme = st.condition == "MIN" ? -1 : 1;
    } else if (const std::optional<GateCondition> condition = gateConditionOf(st.condition);
               condition && *condition < GateCondition::M) {
        b.mode = static_cast<std::uint8_t>(*condition);
        b.countsRelation = false;
    } else if (const std::optional<Relation> relation = relationOf(st.condition)) {
        b.mode = static_cast<std::uint8_t>(*relation);
        b.countsRelation = true;
    } else {
        error(line, block + ": неверное условие '" + quoteable(st.condition) +
                        "' (U, NU, SE, SNE, SF, SNF, LS, LR или L, LE, E, NE, G, GE" +
                        (select ? ", MIN, MAX)" : ")"));
        return;
    }
    if (!parameterOperand(op(0), line, b.a) ||
        !requireOperand(op(1), line, "не указан нижний номер (операнд B)") ||
        !requireOperand(op(2), line, "не указан верхний номер (операнд C)") ||
        !blockValue(op(1), line, b.b) || !blockValue(op(2), line, b.c))
        return;
    if (select && !op(5).empty() && !target(op(5), line, b.targetF, b.targetF))
        return;
    if (b.selectExtreme != 0 && !op(3).empty()) {
        error(line, "SELECT " + st.condition + ": операнд D не задаётся (ищется наименьший или наибольший " +
                        "атрибут E, сравнивать не с чем)");
        return;
    }
    if (!b.countsRelation && b.selectExtreme == 0)
        return;
    if (b.selectExtreme == 0 &&
        (!requireOperand(op(3), line, "не указано значение для сравнения (операнд D)") ||
         !blockValue(op(3), line, b.d)))
        return;
    if (!requireOperand(op(4), line, "не указан вид объектов (операнд E, например Q или F)"))
        return;
    const std::optional<SnaWord> family = parseSnaWord(op(4) + "1");
    const EntityClass cls = family ? entityClassOf(family->family) : EntityClass::None;
    if (!family ||
        (cls != EntityClass::Queue && cls != EntityClass::Facility && cls != EntityClass::Storage &&
         cls != EntityClass::Savevalue && cls != EntityClass::Logic && cls != EntityClass::UserChain)) {
        error(line, block +
                        ": операнд E должен называть атрибут очереди, прибора, хранилища, ключа, списка или "
                        "X, а не '" +
                        quoteable(op(4)) + "'");
        return;
    }
    b.countFamily = family->family;
}

} // namespace compiler_detail
} // namespace gpss
