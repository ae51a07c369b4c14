// Where a transaction goes next: TRANSFER in all its modes, and whether a block would take it.
#include "engine.hpp"
#include "engine_hot.hpp"

namespace gpss {

bool Engine::doTransfer(const Block &b, std::int32_t bi, Xact *x)
{
    const TransferMode mode = static_cast<TransferMode>(b.mode);
    const bool retry = x->current == bi && (mode == TransferMode::Both || mode == TransferMode::All);
    if (!retry)
        transit(x, bi);
    switch (mode) {
    case TransferMode::Unconditional:
        x->nextBlock = b.targetB;
        return true;
    case TransferMode::Fraction:
        x->nextBlock = streams_[0].nextFraction() < b.fraction ? b.targetC : b.targetB;
        return true;
    case TransferMode::Both:
        if (canEnter(x, b.targetB)) {
            x->nextBlock = b.targetB;
            return true;
        }
        if (canEnter(x, b.targetC)) {
            x->nextBlock = b.targetC;
            return true;
        }
        x->nextBlock = bi;
        refuseOnCec(x);
        return false;
    case TransferMode::All:
        for (std::int64_t t = b.targetB; t <= b.targetC; t += b.d.value) {
            if (canEnter(x, static_cast<std::int32_t>(t))) {
                x->nextBlock = static_cast<std::int32_t>(t);
                return true;
            }
        }
        x->nextBlock = bi;
        refuseOnCec(x);
        return false;
    case TransferMode::Pick: {
        const std::int64_t span = b.targetC - b.targetB + 1;
        const std::int64_t k = std::min<std::int64_t>(
            static_cast<std::int64_t>(streams_[0].nextFraction() * static_cast<double>(span)), span - 1);
        x->nextBlock = static_cast<std::int32_t>(b.targetB + k);
        return true;
    }
    case TransferMode::Function:
        x->nextBlock = locationToBlock(truncateToInteger(functionValue(b.b.index, x)) + b.c.value);
        return true;
    case TransferMode::Parameter:
        x->nextBlock = locationToBlock(value(b.b, x) + b.c.value);
        return true;
    case TransferMode::Subroutine:
        parameter(x, value(b.c, x)) = bi + 1;
        x->nextBlock = b.targetB;
        return true;
    case TransferMode::Sim:
        x->nextBlock = x->delayed ? b.targetC : b.targetB;
        x->delayed = false;
        return true;
    }
    return true;
}

std::int32_t Engine::locationToBlock(std::int64_t location) const
{
    const auto count = static_cast<std::int64_t>(model_.blocks.size()) - 1;
    if (location < 1 || location > count)
        throw RunError(0, "TRANSFER: блока " + std::to_string(location) + " нет в модели");
    return static_cast<std::int32_t>(location - 1);
}

bool Engine::canEnter(Xact *x, std::int32_t bi)
{
    const Block &b = blocks_[bi];
    switch (b.type) {
    case BlockType::Seize: {
        // The same test as SEIZE makes: an unavailable or preempted facility refuses too.
        const Facility &f = model_.facilities.items[static_cast<std::size_t>(facilityOf(b, x))];
        return f.owner == 0 && !f.closed;
    }
    case BlockType::Preempt: {
        const Facility &f = model_.facilities.items[static_cast<std::size_t>(facilityOf(b, x))];
        // A PREEMPT by the owner itself is let through to its run error.
        return liveOwner(f) == x || !preemptRefused(f, b, x);
    }
    case BlockType::Enter: {
        const Storage &s = model_.storages.items[static_cast<std::size_t>(storageOf(b, x))];
        return s.available && s.capacity - s.used >= (b.b.present() ? value(b.b, x) : 1);
    }
    case BlockType::Test:
        return b.targetC >= 0 || relationHolds(static_cast<Relation>(b.mode), value(b.a, x), value(b.b, x));
    case BlockType::Gate: {
        const GateCondition c = static_cast<GateCondition>(b.mode);
        if (b.targetB >= 0)
            return true;
        if (c >= GateCondition::M)
            return matchWaiting(b.targetC, x) == (c == GateCondition::M);
        return gateOpen(c, conditionEntity(c, b, x));
    }
    case BlockType::Generate:
        return false;
    default:
        return true;
    }
}

bool Engine::relationHolds(Relation r, std::int64_t a, std::int64_t b) const
{
    switch (r) {
    case Relation::L:
        return a < b;
    case Relation::LE:
        return a <= b;
    case Relation::E:
        return a == b;
    case Relation::NE:
        return a != b;
    case Relation::G:
        return a > b;
    case Relation::GE:
        return a >= b;
    }
    return false;
}

} // namespace gpss
