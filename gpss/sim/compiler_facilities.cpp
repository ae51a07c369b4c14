// Blocks that take facilities and storages away: PREEMPT, RETURN and the availability blocks.
#include "compiler.hpp"

namespace gpss {
namespace compiler_detail {

// "A" or, for numbered entities, "A-B": the entities the availability block works on.
bool Compiler::availabilityRange(const std::string &text, int line, EntityClass cls, Block &b)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos || dash == 0)
        return entityOperand(text, line, cls, b.entity);
    std::int64_t low = 0, high = 0;
    if (!integerConstant(text.substr(0, dash), line, "первый номер диапазона", low) ||
        !integerConstant(text.substr(dash + 1), line, "последний номер диапазона", high))
        return false;
    if (low < 1 || high < low || high >= kFirstNamedEntityNumber) {
        error(line, "неверный диапазон номеров '" + quoteable(text) + "': нужно 1 <= A <= B, " +
                        kNumberedRangeRule);
        return false;
    }
    for (std::int64_t n = low; n <= high; ++n) {
        if (entityIndex(cls, n, {}) < 0) {
            error(line, undefinedMessage(cls, std::to_string(n)));
            return false;
        }
    }
    b.range = true;
    b.a = Operand{Operand::Kind::Constant, {}, 0, low};
    b.e = Operand{Operand::Kind::Constant, {}, 0, high};
    return true;
}

void Compiler::compileTakeAway(const Statement &st, Block &b, std::int32_t next)
{
    const std::vector<std::string> &ops = st.operands;
    auto op = [&](std::size_t k) -> std::string { return k < ops.size() ? ops[k] : std::string(); };
    const int line = st.line;
    switch (b.type) {
    case BlockType::Preempt: {
        // PREEMPT A,B,C,D,E: facility A; B PR (priority mode) or empty (interrupt mode); C where the
        // preempted owner goes; D its parameter for the remaining ADVANCE time; E RE (removed).
        if (!entityOperand(op(0), line, EntityClass::Facility, b.entity))
            return;
        if (!op(1).empty() && op(1) != "PR") {
            error(line, "PREEMPT: режим '" + quoteable(op(1)) + "' неверен (операнд B: PR или пусто)");
            return;
        }
        b.mode = op(1) == "PR" ? 1 : 0;
        if (!op(2).empty() && !target(op(2), line, b.targetC, next))
            return;
        if (!op(3).empty() && !parameterOperand(op(3), line, b.d))
            return;
        if (!op(4).empty() && op(4) != "RE") {
            error(line, "PREEMPT: режим '" + quoteable(op(4)) + "' неверен (операнд E: RE или пусто)");
            return;
        }
        b.removeMode = op(4) == "RE";
        if (b.removeMode && op(2).empty())
            error(line, "PREEMPT: с RE нужен блок для прерванной транзакции (операнд C)");
        return;
    }
    case BlockType::Return:
        entityOperand(op(0), line, EntityClass::Facility, b.entity);
        return;
    case BlockType::Funavail: {
        // FUNAVAIL A[-B],B,C,D: B empty (the owner is preempted), CO (it keeps the facility) or RE
        // (it is removed); C where the owner goes, D its parameter for the remaining time.
        if (!availabilityRange(op(0), line, EntityClass::Facility, b))
            return;
        for (std::size_t k = 4; k < ops.size(); ++k) {
            if (!ops[k].empty()) {
                error(line, "FUNAVAIL: операнды E-H (режимы для прерванных и ожидающих транзакций) не "
                            "поддерживаются; ожидающие транзакции ждут, прерванные остаются прерванными");
                return;
            }
        }
        if (!op(1).empty() && op(1) != "CO" && op(1) != "RE") {
            error(line, "FUNAVAIL: режим '" + quoteable(op(1)) + "' неверен (операнд B: CO, RE или пусто)");
            return;
        }
        b.mode = op(1) == "CO" ? 1 : 0;
        b.removeMode = op(1) == "RE";
        if (b.mode == 1 && (!op(2).empty() || !op(3).empty())) {
            error(line, "FUNAVAIL: с CO владелец не прерывается, операнды C и D не нужны");
            return;
        }
        if (!op(2).empty() && !target(op(2), line, b.targetC, next))
            return;
        if (!op(3).empty() && !parameterOperand(op(3), line, b.d))
            return;
        if (b.removeMode && op(2).empty())
            error(line, "FUNAVAIL: с RE нужен блок для владельца (операнд C)");
        return;
    }
    case BlockType::Favail:
        availabilityRange(op(0), line, EntityClass::Facility, b);
        return;
    case BlockType::Sunavail:
    case BlockType::Savail:
        availabilityRange(op(0), line, EntityClass::Storage, b);
        return;
    default:
        return;
    }
}

} // namespace compiler_detail
} // namespace gpss
