// Blocks of assembly sets (SPLIT, ASSEMBLE, GATHER, MATCH, GATE M/NM) and PRINT.
#include "compiler.hpp"

namespace gpss {
namespace compiler_detail {

namespace {

std::string operandAt(const Statement &st, std::size_t k)
{
    return k < st.operands.size() ? st.operands[k] : std::string();
}

struct PrintWord
{
    const char *word;
    PrintClass what;
};

constexpr PrintWord kPrintWords[] = {
    {"C", PrintClass::Clock},      {"B", PrintClass::Blocks},   {"F", PrintClass::Facilities},
    {"Q", PrintClass::Queues},     {"S", PrintClass::Storages}, {"T", PrintClass::Tables},
    {"X", PrintClass::Savevalues}, {"LS", PrintClass::Logics},  {"CH", PrintClass::UserChains},
};

} // namespace

// SPLIT A,B[,C]: A copies to block B; C the parameter that numbers them.
void Compiler::compileSplit(const Statement &st, Block &b, std::int32_t next)
{
    const int line = st.line;
    if (!requireOperand(operandAt(st, 0), line, "SPLIT: не указано число копий (операнд A)") ||
        !blockValue(operandAt(st, 0), line, b.a) ||
        !requireOperand(operandAt(st, 1), line, "SPLIT: не указан блок для копий (операнд B)") ||
        !target(operandAt(st, 1), line, b.targetB, next))
        return;
    if (b.a.isConstant() && b.a.value < 0)
        error(line, "SPLIT: число копий не может быть отрицательным");
    if (!operandAt(st, 2).empty())
        parameterOperand(operandAt(st, 2), line, b.c);
}

// ASSEMBLE A / GATHER A: A members of one assembly set.
void Compiler::compileAssemblyCount(const Statement &st, Block &b)
{
    const int line = st.line;
    const std::string word = st.operation;
    if (!requireOperand(operandAt(st, 0), line,
                        (word + ": не указано число транзакций (операнд A)").c_str()) ||
        !blockValue(operandAt(st, 0), line, b.a))
        return;
    if (b.a.isConstant() && b.a.value < 1)
        error(line, word + ": число транзакций должно быть не меньше 1");
}

bool Compiler::matchBlock(const std::string &text, int line, const char *block, std::int32_t &out)
{
    if (!requireOperand(text, line, (std::string(block) + ": не указан блок MATCH (операнд A)").c_str()) ||
        !target(text, line, out, out))
        return false;
    if (model().blocks[static_cast<std::size_t>(out)].type != BlockType::Match) {
        error(line, std::string(block) + ": блок '" + quoteable(text) + "' — не MATCH");
        return false;
    }
    return true;
}

// MATCH A: A is the conjugate MATCH block (it may be this block itself).
void Compiler::compileMatch(const Statement &st, Block &b, std::int32_t)
{
    matchBlock(operandAt(st, 0), st.line, "MATCH", b.targetB);
}

// GATE M A[,B] / GATE NM A[,B]: the MATCH block in targetC, the alternate exit in targetB.
void Compiler::compileMatchGate(const Statement &st, Block &b, std::int32_t next)
{
    if (matchBlock(operandAt(st, 0), st.line, "GATE", b.targetC) && !operandAt(st, 1).empty())
        target(operandAt(st, 1), st.line, b.targetB, next);
}

// PRINT A,B,C: entities of class C numbered A..B (both empty: all; B empty: just A).
void Compiler::compilePrint(const Statement &st, Block &b)
{
    const int line = st.line;
    if (!blockValue(operandAt(st, 0), line, b.a) || !blockValue(operandAt(st, 1), line, b.b))
        return;
    const std::string word = operandAt(st, 2);
    if (!requireOperand(word, line,
                        "PRINT: не указан вид объектов (операнд C: C, B, F, Q, S, T, X, LS или CH)"))
        return;
    for (const PrintWord &p : kPrintWords) {
        if (word == p.word) {
            b.mode = static_cast<std::uint8_t>(p.what);
            return;
        }
    }
    error(line, "PRINT: неизвестный вид объектов '" + quoteable(word) + "' (C, B, F, Q, S, T, X, LS или CH)");
}

} // namespace compiler_detail
} // namespace gpss
