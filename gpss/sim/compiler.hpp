#pragma once
// The model compiler's inside, shared by its parts: operand resolution (compiler_operands.cpp),
// definitions (compiler_definitions.cpp), blocks (compiler_blocks.cpp) and the passes with the
// control statements (model_compiler.cpp).
#include "expression.hpp"
#include "keywords.hpp"
#include "model_compiler.hpp"
#include "number_text.hpp"
#include "source_text.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>

namespace gpss {
namespace compiler_detail {
// The keyword of a block operation, or nullptr.
inline const Keyword *blockOperation(const std::string &op)
{
    const Keyword *k = findKeyword(op);
    return k && k->kind == KeywordKind::Block ? k : nullptr;
}

inline std::optional<Relation> relationOf(const std::string &word)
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

inline std::optional<GateCondition> gateConditionOf(const std::string &word)
{
    static const std::pair<const char *, GateCondition> table[] = {
        {"U", GateCondition::U},     {"NU", GateCondition::NU},   {"SE", GateCondition::SE},
        {"SNE", GateCondition::SNE}, {"SF", GateCondition::SF},   {"SNF", GateCondition::SNF},
        {"LS", GateCondition::LS},   {"LR", GateCondition::LR},   {"I", GateCondition::I},
        {"NI", GateCondition::NI},   {"FV", GateCondition::FV},   {"FNV", GateCondition::FNV},
        {"SV", GateCondition::SV},   {"SNV", GateCondition::SNV}, {"M", GateCondition::M},
        {"NM", GateCondition::NM}};
    for (const auto &[name, condition] : table) {
        if (word == name)
            return condition;
    }
    return std::nullopt;
}

// A number written for an entity that lies where the names' numbers are.
inline bool isNamedRange(EntityClass cls, std::int64_t number)
{
    return cls != EntityClass::None && cls != EntityClass::Parameter && cls != EntityClass::Stream &&
           cls != EntityClass::Block && number >= kFirstNamedEntityNumber;
}

inline bool isFacilityCondition(GateCondition c)
{
    return c == GateCondition::U || c == GateCondition::NU || c == GateCondition::I ||
           c == GateCondition::NI || c == GateCondition::FV || c == GateCondition::FNV;
}

// The class of entity a GATE or COUNT condition looks at.
inline EntityClass conditionClass(GateCondition c)
{
    if (isFacilityCondition(c))
        return EntityClass::Facility;
    return c == GateCondition::LS || c == GateCondition::LR ? EntityClass::Logic : EntityClass::Storage;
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

    CompiledModel run();

private:
    Model &model() { return out_.model; }
    void error(int line, std::string message) { out_.errors.push_back({line, std::move(message)}); }

    bool active(const Statement &st) const { return st.line <= endLine_; }

    void findEnd();

    // ---- Names and numbers ----------------------------------------------------------------

    std::int64_t numberOfName(const std::string &name);

    bool checkName(const std::string &name, int line);

    // ---- Pass 0: EQU gives names their numbers before anything else meets them -------------

    void defineEquates();

    // ---- Pass 1: blocks get their locations, labels their values --------------------------

    void placeBlocksAndLabels();

    std::size_t blockCount() const { return out_.model.blocks.size() - 1; }

    // ---- Pass 2: definitions ---------------------------------------------------------------

    void declareDefinitions();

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
        // Refused, but still defined: its uses then find it, and the one error is this one.
        if (parseSnaWord(st.label))
            error(st.line,
                  "имя '" + st.label + "' читается как стандартный числовой атрибут; выберите другое имя");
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
    void defineStorages(const Statement &st);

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
    static std::optional<SnaWord> itemAttribute(const std::string &item, Family family);

    static std::vector<std::string> splitAt(const std::string &text, char separator);

    void compileDefinitionBodies();

    // A FUNCTION or VARIABLE whose value needs itself, directly or through others, would recurse
    // without end when first used: refused here, at the line of the first definition of the loop.
    void findEvaluationLoops();

    void compileFunction(const Statement &st, Function &f);

    static void buildRandomGrid(Function &f);

    static void buildGrid(Function &f);

    void compileVariable(const Statement &st, Variable &v);
    bool reportedWord(bool resolved, int line, Operand &operand, std::string &message);

    static constexpr std::int32_t kPendingName = -2;

    void compileTable(const Statement &st, Table &t);

    void compileInitial(const Statement &st, bool asCommand);

    // Matrices, QTABLE, BVARIABLE, FUNCTION E and M (compiler_matrices.cpp).
    static bool isMatrixElementText(std::string_view text);
    bool matrixOf(const SnaWord &sna, const std::string &word, int line, std::int32_t &index,
                  std::string *message);
    bool matrixElementOperand(std::string_view text, int line, Operand &out, std::string *message);
    bool nestedElementOperand(std::string_view text, int line, Operand &out, std::string *message);
    void compileMatrix(const Statement &st, Matrix &m);
    void compileMatrixInitial(const Statement &st, const std::string &item, bool asCommand);
    void compileMsavevalue(const Statement &st, Block &b);
    void compileQtable(const Statement &st, std::int32_t tableIndex);
    void compileBooleanVariable(const Statement &st, Variable &v);
    bool compileAttributePoints(const Statement &st, Function &f);
    void compileLogicInitial(const Statement &st, const std::string &item, const SnaWord &sna,
                             bool asCommand);

    // ---- Operands --------------------------------------------------------------------------

    bool integerConstant(const std::string &text, int line, const char *what, std::int64_t &value);

    bool positiveConstant(const std::string &text, int line, const char *what, std::int64_t &value);

    // An SNA word to an operand. With message set, errors go there instead of the list.
    bool attributeOperand(const SnaWord &sna, const std::string &word, int line, Operand &out,
                          std::string *message);

    // Index of an entity; implicitly created classes are created, defined ones must exist.
    std::int32_t entityIndex(EntityClass cls, std::int64_t number, const std::string &name);

    static std::string undefinedMessage(EntityClass cls, const std::string &name);

    // A value operand: empty, integer constant, SNA, or a name standing for its number.
    bool valueOperand(const std::string &text, int line, Operand &out);

    // The argument of a FUNCTION or TABLE: a name stands for its number, and must be defined
    // somewhere in the model. The definitions' addresses are stable by now.
    bool definitionArgument(const std::string &text, int line, Operand &out);

    // A value operand kept inside a block (stable address), so names can be fixed up later.
    bool blockValue(const std::string &text, int line, Operand &out);
    bool blockValues(int line, std::initializer_list<std::pair<std::string, Operand *>> operands);

    bool entityOperand(const std::string &text, int line, EntityClass cls, EntityRef &ref);

    // A parameter number operand: a constant 1..kMaxParameters, or an SNA evaluated at run time.
    bool parameterOperand(const std::string &text, int line, Operand &out);

    bool target(const std::string &text, int line, std::int32_t &out, std::int32_t nextBlock);

    // "5", "5+", "NAME-": the operand and how the value is applied.
    static std::string splitUpdateMode(const std::string &text, UpdateMode &mode);

    // ---- Pass 3: blocks --------------------------------------------------------------------

    void compileBlocks();

    void compileBlock(const Statement &st, Block &b, std::int32_t index);

    // `missing` is the whole message, "не указан..." agreeing with what is missing.
    bool requireOperand(const std::string &text, int line, const char *missing);

    void compileTransfer(const Statement &st, Block &b, std::int32_t next);

    // COUNT X A,B,C[,D,E]: parameter A gets the number of entities B..C that satisfy X.
    void compileCount(const Statement &st, Block &b);
    void compileLink(const Statement &st, Block &b, std::int32_t next);
    void compileUnlink(const Statement &st, Block &b, std::int32_t next);
    // PREEMPT, RETURN, FUNAVAIL, FAVAIL, SUNAVAIL, SAVAIL (compiler_facilities.cpp).
    void compileTakeAway(const Statement &st, Block &b, std::int32_t next);
    bool availabilityRange(const std::string &text, int line, EntityClass cls, Block &b);
    // Assembly sets and PRINT (compiler_assembly.cpp).
    void compileSplit(const Statement &st, Block &b, std::int32_t next);
    void compileAssemblyCount(const Statement &st, Block &b);
    void compileMatch(const Statement &st, Block &b, std::int32_t next);
    // GATE M/NM A,B: A names a MATCH block.
    void compileMatchGate(const Statement &st, Block &b, std::int32_t next);
    bool matchBlock(const std::string &text, int line, const char *block, std::int32_t &out);
    void compilePrint(const Statement &st, Block &b);

    // ---- Pass 4: control statements -------------------------------------------------------

    void compileCommands();

    // RMULT a,b,...: seeds of RN1, RN2, ...; an empty operand leaves that stream as it is.
    void compileRmult(const Statement &st, Command &c);

    void compileStart(const Statement &st, Command &c);

    void resolveNameFixups();
    void refuseNegativeCounts();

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

} // namespace compiler_detail
} // namespace gpss
