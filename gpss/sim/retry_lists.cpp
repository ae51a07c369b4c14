// Retry lists: transactions refused by TEST, GATE or TRANSFER BOTH/ALL wait off the CEC until what
// their condition reads changes.
//
// Each such block whose condition reads only entities known when the model is compiled, its own
// transaction (parameters, priority, number) and the clock has a list. A refused transaction goes onto
// it, in CEC order, and the list keeps the state of everything the condition reads (every field of a
// facility, storage, queue, user chain, table; a savevalue, a logic switch, a block's counts, a
// matrix's count of writes; the clock). While that state is the same, a retry would be refused again
// with no effect at all, so skipping it changes nothing. After every move while anyone waits, and at
// the start of a scan when a list reads the clock or a control statement ran, a list whose state
// differs goes back to the CEC at the places its members held, and the scan goes on as the plain loop
// would. A condition that draws random numbers (RN, an
// FN of RN), reads an entity numbered at run time, an assembly set (MB, GATE M/NM) or the owner of a
// facility (PREEMPT) has no list: its transactions are retried at every scan.
#include "engine.hpp"
#include "engine_hot.hpp"

#include <algorithm>
#include <bit>

namespace gpss {
namespace {

// Variables and functions may refer to each other: deeper than this the condition has no list.
constexpr int kMaxReadDepth = 64;

} // namespace

void Engine::addRead(std::vector<RetrySource> &reads, RetrySource::Kind kind, std::int32_t index)
{
    const RetrySource s{kind, index};
    if (std::find(reads.begin(), reads.end(), s) == reads.end())
        reads.push_back(s);
}

void Engine::planRetryLists()
{
    retryListOf_.assign(model_.blocks.size(), -1);
    retryLists_.clear();
    for (std::size_t i = 0; i < model_.blocks.size(); ++i) {
        const Block &b = model_.blocks[i];
        const bool transferWait =
            b.type == BlockType::Transfer && (static_cast<TransferMode>(b.mode) == TransferMode::Both ||
                                              static_cast<TransferMode>(b.mode) == TransferMode::All);
        std::vector<RetrySource> reads;
        bool known = true;
        if (transferWait) {
            if (b.targetB < 0 || b.targetC < 0 || b.d.value < 1)
                continue;
            if (static_cast<TransferMode>(b.mode) == TransferMode::Both) {
                known = addEntryReads(b.targetB, reads, 0) && addEntryReads(b.targetC, reads, 0);
            } else {
                for (std::int64_t t = b.targetB; t <= b.targetC && known; t += b.d.value)
                    known = addEntryReads(static_cast<std::int32_t>(t), reads, 0);
            }
        } else if (b.type == BlockType::Test || b.type == BlockType::Gate) {
            known = addEntryReads(static_cast<std::int32_t>(i), reads, 0);
        } else {
            continue;
        }
        if (!known)
            continue;
        retryListOf_[i] = static_cast<std::int32_t>(retryLists_.size());
        retryLists_.emplace_back();
        retryLists_.back().readsClock =
            std::find(reads.begin(), reads.end(), RetrySource{RetrySource::Kind::Clock, 0}) != reads.end();
        retryLists_.back().reads = std::move(reads);
    }
}

// What deciding whether a transaction may enter `block` reads (canEnter, TEST, GATE); false when it
// reads something that has no retry list.
bool Engine::addEntryReads(std::int32_t block, std::vector<RetrySource> &reads, int depth) const
{
    using Kind = RetrySource::Kind;
    const Block &b = model_.blocks[static_cast<std::size_t>(block)];
    switch (b.type) {
    case BlockType::Seize:
        if (b.entity.index < 0)
            return false;
        addRead(reads, Kind::Facility, b.entity.index);
        return true;
    case BlockType::Preempt:
        return false;
    case BlockType::Enter:
        if (b.entity.index < 0)
            return false;
        addRead(reads, Kind::Storage, b.entity.index);
        return addOperandReads(b.b, reads, depth);
    case BlockType::Test:
        if (b.targetC >= 0)
            return true;
        return addOperandReads(b.a, reads, depth) && addOperandReads(b.b, reads, depth);
    case BlockType::Gate: {
        if (b.targetB >= 0)
            return true;
        const GateCondition c = static_cast<GateCondition>(b.mode);
        if (c >= GateCondition::M || b.entity.index < 0)
            return false;
        switch (c) {
        case GateCondition::U:
        case GateCondition::NU:
        case GateCondition::I:
        case GateCondition::NI:
        case GateCondition::FV:
        case GateCondition::FNV:
            addRead(reads, Kind::Facility, b.entity.index);
            break;
        case GateCondition::LS:
        case GateCondition::LR:
            addRead(reads, Kind::Logic, b.entity.index);
            break;
        default:
            addRead(reads, Kind::Storage, b.entity.index);
            break;
        }
        return true;
    }
    default: // GENERATE refuses always, the others never
        return true;
    }
}

bool Engine::addOperandReads(const Operand &op, std::vector<RetrySource> &reads, int depth) const
{
    using Kind = RetrySource::Kind;
    if (op.kind != Operand::Kind::Attribute)
        return true;
    if (depth > kMaxReadDepth)
        return false;
    const std::int32_t i = op.index;
    auto entityAndClock = [&](Kind kind) {
        addRead(reads, kind, i);
        addRead(reads, Kind::Clock, 0);
        return true;
    };
    auto code = [&](const Variable &v) {
        for (const ExprNode &node : v.code) {
            if (node.op == ExprNode::Op::Push && !addOperandReads(node.operand, reads, depth + 1))
                return false;
        }
        return true;
    };
    switch (op.family) {
    case Family::AC1:
    case Family::C1:
    case Family::M1:
    case Family::MP:
        addRead(reads, Kind::Clock, 0);
        return true;
    case Family::XN1:
    case Family::PR:
    case Family::P:
        return true; // its own transaction: unchanged while it waits
    case Family::RN:
    case Family::MB:
        return false;
    case Family::FN: {
        const Function &f = model_.functions.items[static_cast<std::size_t>(i)];
        if (f.randomArgument || !addOperandReads(f.argument, reads, depth + 1))
            return false;
        for (const Operand &y : f.yAttributes) {
            if (!addOperandReads(y, reads, depth + 1))
                return false;
        }
        return true;
    }
    case Family::V:
        return code(model_.variables.items[static_cast<std::size_t>(i)]);
    case Family::BV:
        return code(model_.booleanVariables.items[static_cast<std::size_t>(i)]);
    case Family::MX: {
        const MatrixElementRef &ref = model_.matrixElements[static_cast<std::size_t>(i)];
        addRead(reads, Kind::Matrix, ref.matrix);
        return addOperandReads(ref.row, reads, depth + 1) && addOperandReads(ref.column, reads, depth + 1);
    }
    case Family::X:
        addRead(reads, Kind::Savevalue, i);
        return true;
    case Family::Q:
    case Family::QC:
    case Family::QM:
    case Family::QZ:
        addRead(reads, Kind::Queue, i);
        return true;
    case Family::QA:
    case Family::QT:
    case Family::QX:
        return entityAndClock(Kind::Queue);
    case Family::F:
    case Family::FC:
    case Family::FI:
    case Family::FV:
        addRead(reads, Kind::Facility, i);
        return true;
    case Family::FR:
    case Family::FT:
        return entityAndClock(Kind::Facility);
    case Family::S:
    case Family::SC:
    case Family::SE:
    case Family::SF:
    case Family::SM:
    case Family::SV:
    case Family::R:
        addRead(reads, Kind::Storage, i);
        return true;
    case Family::SA:
    case Family::SR:
    case Family::ST:
        return entityAndClock(Kind::Storage);
    case Family::N:
    case Family::W:
        addRead(reads, Kind::Block, i);
        return true;
    case Family::TB:
    case Family::TC:
    case Family::TD:
        addRead(reads, Kind::Table, i);
        return true;
    case Family::LS:
    case Family::LR:
        addRead(reads, Kind::Logic, i);
        return true;
    case Family::CC:
    case Family::CH:
    case Family::CM:
        addRead(reads, Kind::UserChain, i);
        return true;
    case Family::CA:
    case Family::CT:
        return entityAndClock(Kind::UserChain);
    }
    return false;
}

// Everything of the entities in r.reads that an attribute or a block's test may look at.
template <typename Visit> void Engine::visitState(const RetryList &r, Visit visit) const
{
    using Kind = RetrySource::Kind;
    for (const RetrySource &s : r.reads) {
        const auto i = static_cast<std::size_t>(s.index);
        switch (s.kind) {
        case Kind::Clock:
            visit(clock_);
            visit(startTime_);
            break;
        case Kind::Facility: {
            const Facility &f = model_.facilities.items[i];
            visit(f.owner);
            visit(std::int64_t{f.closed});
            visit(f.available ? 1 : 0);
            visit(f.entries);
            visit(f.seizedAt);
            visit(f.busyTime);
            visit(f.delayCount);
            visit(f.pendingCount);
            visit(static_cast<std::int64_t>(f.interrupted.size()));
            break;
        }
        case Kind::Storage: {
            const Storage &st = model_.storages.items[i];
            visit(st.capacity);
            visit(st.used);
            visit(st.available ? 1 : 0);
            visit(st.min);
            visit(st.max);
            visit(st.entries);
            visit(st.integral);
            visit(st.capacityIntegral);
            visit(st.lastChange);
            visit(st.delayCount);
            break;
        }
        case Kind::Queue: {
            const Queue &q = model_.queues.items[i];
            visit(q.contents);
            visit(q.max);
            visit(q.entries);
            visit(q.zeroEntries);
            visit(q.integral);
            visit(q.lastChange);
            break;
        }
        case Kind::Savevalue:
            visit(model_.savevalues.items[i].value);
            break;
        case Kind::Logic:
            visit(model_.logics.items[i].set ? 1 : 0);
            break;
        case Kind::UserChain: {
            const UserChain &u = model_.userChains.items[i];
            visit(u.contents);
            visit(u.entries);
            visit(u.max);
            visit(u.integral);
            visit(u.lastChange);
            visit(u.linkIndicator ? 1 : 0);
            break;
        }
        case Kind::Table: {
            const Table &t = model_.tables.items[i];
            visit(t.entries);
            visit(std::bit_cast<std::int64_t>(t.mean));
            visit(std::bit_cast<std::int64_t>(t.squaredDeviations));
            break;
        }
        case Kind::Matrix:
            visit(static_cast<std::int64_t>(model_.matrices.items[i].writes));
            break;
        case Kind::Block: {
            const Block &b = model_.blocks[i];
            visit(b.entries);
            visit(b.current);
            break;
        }
        }
    }
}

// The state its waiters were refused in.
void Engine::readState(const RetryList &r, std::vector<std::int64_t> &out) const
{
    out.clear();
    visitState(r, [&](std::int64_t v) { out.push_back(v); });
}

bool Engine::stateChangedSlow(const RetryList &r) const
{
    const std::int64_t *seen = r.seen.data();
    bool changed = false;
    visitState(r, [&](std::int64_t v) { changed = changed || *seen++ != v; });
    return changed;
}

// x, just refused at its next block, waits on that block's list.
void Engine::park(Xact *x, std::int32_t list)
{
    RetryList &r = retryLists_[static_cast<std::size_t>(list)];
    readState(r, stateScratch_);
    if (r.waiting.empty()) {
        r.seen.swap(stateScratch_);
        waitingLists_.push_back(list);
        clockLists_ += r.readsClock ? 1 : 0;
    } else if (stateScratch_ != r.seen) {
        // x's own move changed what the others wait for: they are retried, x waits in the new state.
        wakeList(r);
        r.seen.swap(stateScratch_);
    }
    cec_.remove(x);
    x->place = XactPlace::Retry;
    r.waiting.insert(x);
}

// True when some list went back to the CEC.
bool Engine::wakeChanged()
{
    checkAtScan_ = false;
    bool any = false;
    for (std::size_t k = 0; k < waitingLists_.size();) {
        RetryList &r = retryLists_[static_cast<std::size_t>(waitingLists_[k])];
        if (!stateChanged(r)) {
            ++k;
            continue;
        }
        wakeList(r);
        clockLists_ -= r.readsClock ? 1 : 0;
        waitingLists_[k] = waitingLists_.back();
        waitingLists_.pop_back();
        any = true;
    }
    return any;
}

// The members go back to the CEC, still refused, at their places (their priority and CEC order kept).
void Engine::wakeList(RetryList &r)
{
    for (Xact *w = r.waiting.front(); w;) {
        Xact *following = OrderedChain::after(w);
        cecInsert(w);
        w = following;
    }
    r.waiting.clear();
    woke_ = true;
}

// x leaves its list for its place on the CEC (someone else acts on it).
void Engine::unpark(Xact *x)
{
    const std::int32_t list = retryListOf_[static_cast<std::size_t>(x->nextBlock)];
    RetryList &r = retryLists_[static_cast<std::size_t>(list)];
    r.waiting.remove(x);
    if (r.waiting.empty()) {
        const auto found = std::find(waitingLists_.begin(), waitingLists_.end(), list);
        *found = waitingLists_.back();
        waitingLists_.pop_back();
        clockLists_ -= r.readsClock ? 1 : 0;
    }
    cecInsert(x);
    woke_ = true;
}

// x has left the CEC and transactions were woken meanwhile: the scan goes on with the first transaction
// after x's old place, which may be a woken one before `after`.
Xact *Engine::nextAfterWake(const Xact *x, Xact *after) const
{
    Xact *next = after;
    for (Xact *p = after ? after->prev : cec_.back(); p && chainBefore(x, p); p = p->prev)
        next = p;
    return next;
}

} // namespace gpss
