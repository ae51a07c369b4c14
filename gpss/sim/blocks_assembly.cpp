// Assembly sets: SPLIT makes offspring that belong to the parent's set; ASSEMBLE, GATHER and MATCH
// bring members of one set together again; GATE M/NM looks at a MATCH block. PRINT is here too: like
// the others it is rare and stays off the hot path.
#include "engine.hpp"
#include "engine_hot.hpp"

namespace gpss {

// SPLIT A,B,C: A offspring go to block B, the parent to the next block. With C the parent's parameter
// C goes up by one and the offspring are numbered on from there: a parent holding n gets n+1, its
// offspring n+2, n+3, ...
void Engine::doSplit(const Block &b, std::int32_t bi, Xact *x)
{
    const std::int64_t count = value(b.a, x);
    if (count < 0)
        throw RunError(0, "SPLIT: отрицательное число копий " + std::to_string(count));
    std::int64_t serial = 0;
    std::int64_t parameterNumber = 0;
    if (b.c.present()) {
        parameterNumber = value(b.c, x);
        std::int64_t &p = parameter(x, parameterNumber);
        if (addOverflows(p, 1, serial) || count > std::numeric_limits<std::int64_t>::max() - serial)
            throw RunError(0, "SPLIT: переполнение номера копии в параметре P" +
                                  std::to_string(parameterNumber));
        p = serial;
    }
    transit(x, bi);
    Block &split = blocks_[bi];
    for (std::int64_t k = 1; k <= count; ++k) {
        Xact *y = pool_.allocate();
        y->number = ++xactNumbers_;
        y->priority = x->priority;
        y->mark = x->mark;
        y->assembly = x->assembly;
        for (int i = 0; i < pool_.parameterCount(); ++i)
            y->params[i] = x->params[i];
        if (b.c.present())
            parameter(y, parameterNumber) = serial + k;
        // The offspring starts in the SPLIT block and enters B when the scan reaches it.
        y->current = bi;
        ++split.current;
        if (split.hooks & kHookCountMembers) [[unlikely]]
            countMember(bi, y, 1);
        y->nextBlock = b.targetB;
        y->seq = ++cecSeq_;
        cecInsert(y);
    }
    x->nextBlock = bi + 1; // after the copies: a failure to make one is this block's error
    if (count > 0)
        restart_ = true;
}

std::int64_t Engine::assemblyCount(const Block &b, Xact *x, const char *block)
{
    const std::int64_t count = value(b.a, x);
    if (count < 1)
        throw RunError(0, std::string(block) + ": число транзакций должно быть не меньше 1, а вычислено " +
                              std::to_string(count));
    return count;
}

void Engine::waitInAssembly(std::int32_t block, Xact *x)
{
    cecRemove(x);
    x->place = XactPlace::Assembly;
    x->nextBlock = block + 1;
    AssemblyWait &wait = assemblyWaits_[{block, x->assembly}];
    linkAfter(wait.members, wait.members.tail, x);
}

// w, taken off its wait list, goes on to block `next` behind its priority class on the CEC.
void Engine::releaseFromAssembly(Xact *w, std::int32_t next)
{
    w->nextBlock = next;
    w->seq = ++cecSeq_;
    cecInsert(w);
    restart_ = true;
}

// ASSEMBLE A: the first member of a set to arrive waits until A members have arrived, then goes on;
// the others are destroyed on arrival.
bool Engine::doAssemble(const Block &b, std::int32_t bi, Xact *x)
{
    const std::int64_t count = assemblyCount(b, x, "ASSEMBLE");
    const auto found = assemblyWaits_.find({bi, x->assembly});
    if (found != assemblyWaits_.end() && x->owned != 0) [[unlikely]]
        refuseToDestroyOwner(x, "ASSEMBLE");
    transit(x, bi);
    if (found == assemblyWaits_.end()) {
        if (count == 1) {
            x->nextBlock = bi + 1;
            return true;
        }
        waitInAssembly(bi, x);
        assemblyWaits_[{bi, x->assembly}].remaining = count - 1;
        return false;
    }
    --blocks_[bi].current;
    if (blocks_[bi].hooks & kHookCountMembers)
        countMember(bi, x, -1);
    destroy(x);
    AssemblyWait &wait = found->second;
    if (--wait.remaining > 0)
        return false;
    Xact *first = wait.members.head;
    assemblyWaits_.erase(found);
    releaseFromAssembly(first, bi + 1);
    return false;
}

// GATHER A: members of a set wait until A have arrived; then the waiting ones go on in the order
// they came, and the last comer goes on at once.
bool Engine::doGather(const Block &b, std::int32_t bi, Xact *x)
{
    const std::int64_t count = assemblyCount(b, x, "GATHER");
    transit(x, bi);
    x->nextBlock = bi + 1;
    auto found = assemblyWaits_.find({bi, x->assembly});
    if (found == assemblyWaits_.end()) {
        if (count == 1)
            return true;
        waitInAssembly(bi, x);
        assemblyWaits_[{bi, x->assembly}].remaining = count - 1;
        return false;
    }
    if (--found->second.remaining > 0) {
        waitInAssembly(bi, x);
        return false;
    }
    Xact *w = found->second.members.head;
    assemblyWaits_.erase(found);
    while (w) {
        Xact *following = w->next;
        releaseFromAssembly(w, bi + 1);
        w = following;
    }
    return true;
}

// MATCH A: goes on when a member of its set waits at the conjugate MATCH block A, which then goes on
// too (the one that came first); otherwise it waits here for one to arrive there.
bool Engine::doMatch(const Block &b, std::int32_t bi, Xact *x)
{
    transit(x, bi);
    const auto found = assemblyWaits_.find({b.targetB, x->assembly});
    if (found == assemblyWaits_.end()) {
        waitInAssembly(bi, x);
        return false;
    }
    ChainEnds &members = found->second.members;
    Xact *partner = members.head;
    unlink(members, partner);
    if (!members.head)
        assemblyWaits_.erase(found);
    releaseFromAssembly(partner, b.targetB + 1);
    x->nextBlock = bi + 1;
    return true;
}

// MB: whether another member of x's set is in the block. Members are counted by block from the first
// time MB names the block (one look through the live transactions); until then no block entry pays
// for it. A TERMINATE block holds nobody between block entries, so it is never counted and the
// usual TERMINATE pays nothing.
bool Engine::memberInBlock(std::int32_t block, const Xact *x)
{
    Block &b = blocks_[block];
    if (b.type == BlockType::Terminate)
        return false;
    if (!(b.hooks & kHookCountMembers)) {
        b.hooks |= kHookCountMembers;
        pool_.forEachAlive([&](const Xact &y) {
            if (y.current == block)
                ++blockMembers_[{block, y.assembly}];
        });
    }
    const auto found = blockMembers_.find({block, x->assembly});
    const std::int64_t members = found == blockMembers_.end() ? 0 : found->second;
    return members - (x->current == block ? 1 : 0) > 0;
}

void Engine::countMember(std::int32_t block, const Xact *x, std::int64_t delta)
{
    const auto key = std::make_pair(block, x->assembly);
    if ((blockMembers_[key] += delta) == 0)
        blockMembers_.erase(key);
}

// GATE M / NM: whether a member of x's assembly set waits at the MATCH block.
bool Engine::matchWaiting(std::int32_t matchBlock, const Xact *x) const
{
    return assemblyWaits_.count({matchBlock, x->assembly}) != 0;
}

void Engine::doPrint(const Block &b, Xact *x)
{
    PrintRequest request;
    request.line = b.line;
    request.what = static_cast<PrintClass>(b.mode);
    request.low = b.a.present() ? value(b.a, x) : 1;
    request.high = b.b.present() ? value(b.b, x) : std::numeric_limits<std::int64_t>::max();
    if (b.a.present() && !b.b.present())
        request.high = request.low;
    if (request.high < request.low)
        throw RunError(0, "PRINT: верхний номер " + std::to_string(request.high) + " меньше нижнего " +
                              std::to_string(request.low));
    if (printer_)
        printer_(request);
}

} // namespace gpss
