// Operands: constants, names and their numbers, SNAs, entities, parameters and block targets.
#include "compiler.hpp"

namespace gpss {
namespace compiler_detail {

// Names and numbers.
std::int64_t Compiler::numberOfName(const std::string &name)
{
    // A name has one number across the whole model, whatever classes of entity use it. An unknown
    // name is given the next free number and stored, so even a lookup of a name changes the table.
    const auto it = model().names.find(name);
    if (it != model().names.end())
        return it->second;
    const std::int64_t number = nextNameNumber_++;
    model().names.emplace(name, number);
    return number;
}

bool Compiler::checkName(const std::string &name, int line)
{
    if (isValidName(name))
        return true;
    error(line, "неверное имя " + invalidNameReason(name));
    return false;
}

// Operands.
bool Compiler::integerConstant(const std::string &text, int line, const char *what, std::int64_t &value)
{
    // parseInteger reports two things: whether the text is a whole number at all, and whether it
    // is too large. Both must be tested, since an oversized number still counts as parsed.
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

bool Compiler::positiveConstant(const std::string &text, int line, const char *what, std::int64_t &value)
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
bool Compiler::attributeOperand(const SnaWord &sna, const std::string &word, int line, Operand &out,
                                std::string *message)
{
    auto fail = [&](std::string text) {
        out = Operand{}; // nothing half-resolved for the loop check to follow
        if (message)
            *message = std::move(text);
        else
            error(line, std::move(text));
        return false;
    };
    out.kind = Operand::Kind::Attribute;
    out.family = sna.family;
    const EntityClass cls = entityClassOf(sna.family);
    // Parameters and random streams take no names at all, so they skip this check and get their
    // own, more exact messages in the switch.
    if (!sna.name.empty() && cls != EntityClass::Parameter && cls != EntityClass::Stream &&
        !isValidName(sna.name))
        return fail("неверное имя '" + quoteable(sna.name) + "' в '" + quoteable(word) + "'");
    // Attributes of class None belong to no entity and need no number. For the others, zero means
    // nothing valid was written.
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
        // Parameters keep their own number, so P5 gives index 5, while streams and blocks are
        // shifted to count from 0: RN3 gives 2. Code reading index must know the family.
        out.index = static_cast<std::int32_t>(sna.number);
        // Keeps the highest parameter number the model mentions as a constant; parameterOperand
        // raises the same counter.
        parameterCount_ = std::max(parameterCount_, out.index);
        return true;
    case EntityClass::Stream:
        if (!sna.name.empty() || sna.number > kRandomStreams)
            return fail("генератор случайных чисел задаётся как RN1..RN8, а не '" + quoteable(word) + "'");
        out.index = static_cast<std::int32_t>(sna.number - 1);
        return true;
    case EntityClass::Block: {
        std::int64_t location = sna.number;
        if (!sna.name.empty()) {
            // The label is checked before names is indexed, because operator[] would quietly
            // insert an unknown name with the number 0. Being in names is not enough either, since
            // entities and EQU values are there too.
            if (!labelLines_.count(sna.name))
                return fail("метка '" + sna.name + "' не определена");
            location = model().names[sna.name];
        }
        // Locations count from 1, so the last block's location equals blockCount() and is still
        // accepted; the stored index is one less.
        if (location > static_cast<std::int64_t>(blockCount()))
            return fail("блока " + std::to_string(location) + " нет в модели");
        out.index = static_cast<std::int32_t>(location - 1);
        return true;
    }
    default:
        break;
    }
    if (sna.family == Family::MX) // an element needs its row and column: matrixElementOperand
        return fail("элемент матрицы пишется MX$ИМЯ(строка,столбец), а не '" + quoteable(word) + "'");
    const std::int64_t number = sna.name.empty() ? sna.number : numberOfName(sna.name);
    // For facilities, queues, savevalues, logic switches and user chains, reading an attribute is
    // enough to create the entity. The other classes give a negative index when there is no
    // definition.
    const std::int32_t index = entityIndex(cls, number, sna.name);
    if (index < 0)
        return fail(undefinedMessage(cls, sna.name.empty() ? std::to_string(number) : sna.name));
    out.index = index;
    return true;
}

// Index of an entity; implicitly created classes are created, defined ones must exist.
std::int32_t Compiler::entityIndex(EntityClass cls, std::int64_t number, const std::string &name)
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
        // A storage whose line is 0 counts as undefined although it has an entry, so it is
        // reported just like a missing one.
        return index >= 0 && model().storages.items[index].line != 0 ? index : -1;
    }
    case EntityClass::Function:
        return model().functions.find(number);
    case EntityClass::Variable:
        return model().variables.find(number);
    case EntityClass::Table:
        return model().tables.find(number);
    case EntityClass::Logic:
        return model().logics.findOrAdd(number, name);
    case EntityClass::UserChain:
        return model().userChains.findOrAdd(number, name);
    case EntityClass::Matrix:
        return model().matrices.find(number);
    case EntityClass::BooleanVariable:
        return model().booleanVariables.find(number);
    default:
        return -1;
    }
}

std::string Compiler::undefinedMessage(EntityClass cls, const std::string &name)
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
    case EntityClass::Matrix:
        return "матрица '" + name + "' не определена (нужен оператор MATRIX)";
    case EntityClass::BooleanVariable:
        return "булева переменная '" + name + "' не определена (нужен оператор BVARIABLE)";
    default:
        return "имя '" + name + "' не определено";
    }
}

// A value operand: empty, integer constant, SNA, or a name standing for its number.
bool Compiler::valueOperand(const std::string &text, int line, Operand &out)
{
    // out is cleared first, so nothing from earlier use remains. An empty text succeeds and leaves
    // the cleared operand; a caller that needs a value must call requireOperand before this.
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
        // Tried only to choose the message: a fractional number such as "1.5" is told that a whole
        // number is expected, anything else that it is malformed. Both are refused.
        if (parseReal(text, real))
            error(line, "ожидалось целое число, а не '" + quoteable(text) + "'");
        else
            error(line, "неверное число '" + quoteable(text) + "'");
        return false;
    }
    // The order of these tests decides what a word means: a matrix element first, then an SNA, and
    // a plain name last. A name that reads as an SNA is therefore always the SNA here.
    if (isMatrixElementText(text))
        return matrixElementOperand(text, line, out, nullptr);
    if (const std::optional<SnaWord> sna = parseSnaWord(text))
        return attributeOperand(*sna, text, line, out, nullptr);
    if (!isValidName(text)) {
        error(line, "неверный операнд '" + quoteable(text) + "'");
        return false;
    }
    // The operand is marked constant but its number is not filled in. blockValue queues it for
    // that, while parameterOperand refuses it.
    out.kind = Operand::Kind::Constant;
    return true;
}

// The argument of a FUNCTION or TABLE: a name stands for its number, and must be defined
// somewhere in the model. The definitions' addresses are stable by now.
bool Compiler::definitionArgument(const std::string &text, int line, Operand &out)
{
    return blockValue(text, line, out);
}

// A value operand kept inside a block (stable address), so names can be fixed up later.
bool Compiler::blockValue(const std::string &text, int line, Operand &out)
{
    if (!valueOperand(text, line, out))
        return false;
    // Picks out exactly the plain names. The name is not looked up through numberOfName, which
    // would give a misspelt one a number and hide it; resolveNameFixups can then report it. out
    // must stay at its address until that call.
    if (out.isConstant() && !text.empty() && isValidName(text) && !parseSnaWord(text))
        fixups_.push_back({&out, text, line});
    return true;
}

// Several value operands of one block: each is compiled, so that every fault among them is reported.
bool Compiler::blockValues(int line, std::initializer_list<std::pair<std::string, Operand *>> operands)
{
    bool all = true;
    for (const auto &[text, out] : operands)
        all = blockValue(text, line, *out) && all;
    return all;
}

// Succeeds in one of two ways: ref.index is set when the entity is known now, or ref.number when
// its number is computed at run time. In the second case ref.index is not touched, so the caller
// should pass a fresh EntityRef.
bool Compiler::entityOperand(const std::string &text, int line, EntityClass cls, EntityRef &ref)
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
    // A matrix element gives the number at run time too ("SEIZE MX$ROUTE(P1,P2)").
    if (isMatrixElementText(text))
        return matrixElementOperand(text, line, ref.number, nullptr);
    // P, X, V and FN name the entity number indirectly; a word like "Q1" or "F2" that is a valid
    // name is taken as a name here, which is what people mean by "QUEUE Q1".
    const std::optional<SnaWord> sna = parseSnaWord(text);
    // FN, V and X are left out because they give a number even when their own class is wanted:
    // "X1" where a savevalue is expected means the savevalue whose number is held in X1.
    if (sna && entityClassOf(sna->family) == cls && sna->family != Family::FN && sna->family != Family::V &&
        sna->family != Family::X) {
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
    // P, X, V and FN are read at run time, and so is an SNA of another class that could not be a
    // name. A word that is both an SNA of another class and a valid name falls through and is used
    // as a name.
    if (sna && (sna->family == Family::P || sna->family == Family::X || sna->family == Family::V ||
                sna->family == Family::FN || !isValidName(text))) {
        return attributeOperand(*sna, text, line, ref.number, nullptr);
    }
    if (!checkName(text, line))
        return false;
    // EQU can give a name any value, and that value is used as the entity number. A name equal to
    // 0 is refused here, just as the digit 0 is above.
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
bool Compiler::parameterOperand(const std::string &text, int line, Operand &out)
{
    if (text.empty()) {
        error(line, "не указан номер параметра");
        return false;
    }
    // valueOperand is used instead of blockValue, so no fixup is queued for a name; the name is
    // refused a few lines below anyway.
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
        // A computed number cannot raise parameterCount_ while compiling, so the flag records that
        // the count alone may not cover every parameter used.
        usesComputedParameter_ = true;
    }
    return true;
}

// out is an index from 0, as is nextBlock, while written locations and labels count from 1.
bool Compiler::target(const std::string &text, int line, std::int32_t &out, std::int32_t nextBlock)
{
    if (text.empty()) {
        out = nextBlock;
        // With 10 blocks the valid indexes are 0 to 9, so a next block of 10 means the statement
        // is the last one and has nowhere to go on to.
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
        // A malformed word gets its error from checkName, and the undefined label message is added
        // only for a well-formed one, so each fault is reported once.
        if (checkName(text, line))
            error(line, "метка '" + text + "' не определена");
        return false;
    }
    // names holds the location counted from 1: a label on the seventh block gives 6.
    out = static_cast<std::int32_t>(model().names[text] - 1);
    return true;
}

// "5", "5+", "NAME-": the operand and how the value is applied.
std::string Compiler::splitUpdateMode(const std::string &text, UpdateMode &mode)
{
    mode = UpdateMode::Set;
    // The length test keeps a lone "+" or "-" as it is, rather than turning it into an empty
    // operand. Only the last character counts, so "-5" stays a value to set, and "-5+" adds -5.
    if (text.size() > 1 && (text.back() == '+' || text.back() == '-')) {
        mode = text.back() == '+' ? UpdateMode::Add : UpdateMode::Subtract;
        return text.substr(0, text.size() - 1);
    }
    return text;
}

// `missing` is the whole message, "не указан..." agreeing with what is missing.
bool Compiler::requireOperand(const std::string &text, int line, const char *missing)
{
    if (!text.empty())
        return true;
    error(line, missing);
    return false;
}

// Must run once every name of the model is in the table, and while the operands queued by
// blockValue and compileBooleanVariable are still at their addresses. An unknown name is reported
// and the loop goes on, so all of them are listed.
void Compiler::resolveNameFixups()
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

// Must follow resolveNameFixups, or a named count would be tested before it has its value. Zero
// passes, and counts computed at run time are not judged here.
void Compiler::refuseNegativeCounts()
{
    // After the names are known: a count written as an EQU name is as constant as one written out.
    for (const Block &b : model().blocks) {
        if (b.type == BlockType::Generate && b.d.isConstant() && b.d.value < 0)
            error(b.line, "GENERATE: предел числа транзакций (операнд D) не может быть отрицательным");
        if (b.type == BlockType::Terminate && b.a.isConstant() && b.a.value < 0)
            error(b.line, "TERMINATE: число завершений не может быть отрицательным");
    }
}

} // namespace compiler_detail
} // namespace gpss
