// Facilities taken away and given back: PREEMPT, RETURN (and RELEASE by a preempted transaction),
// FUNAVAIL / FAVAIL, and storages made unavailable by SUNAVAIL / SAVAIL.
//
// A facility keeps the owners it was taken from on its interrupt chain, the latest last. When its owner
// leaves, the next owner is, in this order: the first PREEMPT in interrupt mode that waits on its
// pending chain, then the owner preempted last, then (woken to try again) the first of its delay
// chain. Whenever it changes hands, a PREEMPT in priority mode waiting on the delay chain with a
// priority above the new owner's is woken at once, and takes the facility from it. A preempted
// transaction is kept off the FEC while it is on any interrupt chain: in an ADVANCE it is held with its
// remaining time, which starts to run again when it has all its facilities back.
#include "engine.hpp"
#include "engine_hot.hpp"

namespace gpss {
Xact *Engine::liveOwner(const Facility &f) const
{
    Xact *o = f.ownerXact;
    // Owners may not leave the model (see refuseToDestroyOwner); the check stays as a guard.
    if (f.owner == 0 || !o || o->number != f.owner || o->place == XactPlace::Free)
        return nullptr;
    return o;
}

bool Engine::preemptRefused(const Facility &f, const Block &b, const Xact *x) const
{
    const Xact *owner = liveOwner(f);
    if (!f.available)
        return true;
    if (!owner)
        return false;
    return b.mode == 1 ? owner->priority >= x->priority : !f.interrupted.empty();
}

bool Engine::doPreempt(const Block &b, std::int32_t bi, Xact *x)
{
    const std::int32_t fi = facilityOf(b, x);
    Facility &f = model_.facilities.items[static_cast<std::size_t>(fi)];
    Xact *owner = liveOwner(f);
    if (owner == x) {
        throw RunError(0, "PREEMPT: транзакция " + std::to_string(x->number) + " уже владеет прибором '" +
                              f.name + "'");
    }
    const bool priorityMode = b.mode == 1;
    if (preemptRefused(f, b, x)) {
        cecRemove(x);
        x->delayed = true; // for TRANSFER SIM
        x->delayChain = fi;
        if (priorityMode) {
            x->place = XactPlace::FacilityDelay;
            delayInsert(f, x);
        } else {
            x->place = XactPlace::FacilityPending;
            linkAfter(f.pending, f.pending.tail, x);
            ++f.pendingCount;
        }
        updateClosed(f);
        return false;
    }
    transit(x, bi);
    if (f.owner == 0)
        f.seizedAt = clock_;
    if (owner) {
        --owner->owned;
        interruptOwner(f, owner, b, x);
    }
    f.owner = x->number;
    f.ownerXact = x;
    ++x->owned;
    ++f.entries;
    updateClosed(f);
    x->nextBlock = bi + 1;
    if (!priorityMode && !f.delay.empty())
        wakeOutrankingPreemptor(f, x);
    return true;
}

// The owner loses the facility (PREEMPT, FUNAVAIL): off the FEC with its remaining time, into
// parameter D, to block C, and onto the interrupt chain unless removed (RE).
void Engine::interruptOwner(Facility &f, Xact *owner, const Block &b, Xact *x)
{
    // Its parameters or its block may change: it is retried at its place on the CEC from now on.
    if (owner->place == XactPlace::Retry)
        unpark(owner);
    std::int64_t remaining = 0;
    if (owner->place == XactPlace::Future) {
        remaining = owner->time - clock_;
        fec_.remove(owner);
        owner->place = XactPlace::Preempted;
        owner->time = remaining;
    } else if (owner->place == XactPlace::Preempted) {
        remaining = owner->time;
    }
    if (b.d.present())
        parameter(owner, value(b.d, x)) = remaining;
    if (b.targetC >= 0) {
        takeOffChains(owner);
        owner->nextBlock = b.targetC;
        owner->seq = ++cecSeq_;
        cecInsert(owner);
        restart_ = true;
    }
    if (!b.removeMode) {
        f.interrupted.push_back(owner);
        ++owner->preemptions;
    }
}

// Takes a transaction off whatever chain holds it, to be sent elsewhere.
void Engine::takeOffChains(Xact *x)
{
    switch (x->place) {
    case XactPlace::Future:
        fec_.remove(x);
        break;
    case XactPlace::Retry:
        unpark(x);
        cecRemove(x);
        break;
    case XactPlace::Current:
        cecRemove(x);
        break;
    case XactPlace::FacilityDelay:
        delayRemove(model_.facilities.items[static_cast<std::size_t>(x->delayChain)], x);
        break;
    case XactPlace::StorageDelay:
        delayRemove(model_.storages.items[static_cast<std::size_t>(x->delayChain)], x);
        x->enterUnits = 0;
        break;
    case XactPlace::FacilityPending: {
        Facility &p = model_.facilities.items[static_cast<std::size_t>(x->delayChain)];
        unlink(p.pending, x);
        --p.pendingCount;
        updateClosed(p);
        break;
    }
    case XactPlace::UserChain: {
        UserChain &u = model_.userChains.items[static_cast<std::size_t>(x->userChain)];
        u.chain.remove(x);
        updateUserChain(u, -1);
        x->userChain = -1;
        x->linkKey = 0;
        break;
    }
    case XactPlace::Assembly: {
        // Waiting at ASSEMBLE, GATHER or MATCH (the block before nextBlock): it leaves the set's wait.
        const auto found = assemblyWaits_.find({x->nextBlock - 1, x->assembly});
        if (found != assemblyWaits_.end()) {
            unlink(found->second.members, x);
            if (!found->second.members.head)
                assemblyWaits_.erase(found);
        }
        break;
    }
    case XactPlace::Preempted:
    case XactPlace::Free:
        break;
    }
    x->delayChain = -1;
}

void Engine::giveUpClaim(Facility &f, Xact *x, const char *block)
{
    const auto it = std::find(f.interrupted.begin(), f.interrupted.end(), x);
    if (it == f.interrupted.end()) {
        throw RunError(0, std::string(block) + ": транзакция " + std::to_string(x->number) +
                              " не владеет прибором '" + f.name + "': " +
                              (f.owner == 0 ? std::string("прибор свободен")
                                            : "им владеет транзакция " + std::to_string(f.owner)));
    }
    // Preempted from it, the transaction gives up its claim: it will not get the facility back.
    f.interrupted.erase(it);
    --x->preemptions;
    updateClosed(f);
}

void Engine::passFacilityOn(Facility &f)
{
    handOver(f);
    updateClosed(f);
}

void Engine::handOver(Facility &f)
{
    if (f.owner != 0 || !f.available)
        return;
    if (Xact *p = f.pending.head) {
        unlink(f.pending, p);
        --f.pendingCount;
        const std::int32_t preemptBlock = p->nextBlock;
        transit(p, preemptBlock);
        p->nextBlock = preemptBlock + 1;
        p->delayChain = -1;
        f.owner = p->number;
        f.ownerXact = p;
        ++p->owned;
        ++f.entries;
        f.seizedAt = clock_;
        p->seq = ++cecSeq_;
        cecInsert(p);
        restart_ = true;
        wakeOutrankingPreemptor(f, p);
        return;
    }
    if (!f.interrupted.empty()) {
        Xact *o = f.interrupted.back();
        f.interrupted.pop_back();
        --o->preemptions;
        f.owner = o->number;
        f.ownerXact = o;
        ++o->owned;
        f.seizedAt = clock_;
        if (o->preemptions == 0 && o->place == XactPlace::Preempted)
            toFuture(o, clock_ + o->time);
        restart_ = true;
        wakeOutrankingPreemptor(f, o);
        return;
    }
    if (Xact *w = f.delay.front()) {
        // The first waiter tries again (its SEIZE or PREEMPT in priority mode).
        delayRemove(f, w);
        cecInsert(w);
        restart_ = true;
    }
}

// A priority-mode PREEMPT waiting on the delay chain outranks the facility's new owner: it is woken to
// try again, so it takes the facility now instead of after the owner is done with it.
void Engine::wakeOutrankingPreemptor(Facility &f, const Xact *owner)
{
    for (Xact *w = f.delay.front(); w; w = OrderedChain::after(w)) {
        const Block &wanted = blocks_[w->nextBlock];
        if (wanted.type != BlockType::Preempt || wanted.mode != 1)
            continue;
        // The chain is in priority order: the first preemptor found is the strongest.
        if (w->priority > owner->priority) {
            delayRemove(f, w);
            cecInsert(w);
            restart_ = true;
        }
        return;
    }
}

// A transaction that owns a facility may not leave the model: the facility would stay owned by
// nobody, and those waiting for it would wait for ever.
void Engine::refuseToDestroyOwner(const Xact *x, const char *block) const
{
    std::string name;
    for (const Facility &f : model_.facilities.items) {
        if (f.owner != 0 && f.ownerXact == x) {
            name = f.name;
            break;
        }
    }
    throw RunError(0, std::string(block) + ": транзакция " + std::to_string(x->number) +
                          " уходит из модели, владея прибором '" + name +
                          "'; прибор нужно сначала освободить (RELEASE или RETURN)");
}

// A transaction leaves the model while preempted: no facility may hand it back.
void Engine::forgetPreemptions(Xact *x)
{
    for (Facility &f : model_.facilities.items) {
        f.interrupted.erase(std::remove(f.interrupted.begin(), f.interrupted.end(), x), f.interrupted.end());
        updateClosed(f);
    }
    x->preemptions = 0;
}

void Engine::doFacilityAvailability(const Block &b, Xact *x)
{
    auto apply = [&](std::int32_t fi) {
        Facility &f = model_.facilities.items[static_cast<std::size_t>(fi)];
        if (b.type == BlockType::Favail) {
            if (!f.available) {
                f.available = true;
                passFacilityOn(f);
            }
            return;
        }
        if (!f.available)
            return;
        f.available = false;
        Xact *owner = liveOwner(f);
        // With CO the owner keeps the facility until it lets it go; so does the transaction that made
        // its own facility unavailable.
        updateClosed(f);
        if (!owner || owner == x || b.mode == 1)
            return;
        f.busyTime += clock_ - f.seizedAt;
        f.owner = 0;
        --owner->owned;
        interruptOwner(f, owner, b, x);
        updateClosed(f);
    };
    if (!b.range) {
        apply(facilityOf(b, x));
        return;
    }
    for (std::int64_t n = b.a.value; n <= b.e.value; ++n)
        apply(model_.facilities.find(n));
}

void Engine::doStorageAvailability(const Block &b, Xact *x)
{
    auto apply = [&](std::int32_t si) {
        Storage &s = model_.storages.items[static_cast<std::size_t>(si)];
        if (b.type == BlockType::Sunavail) {
            s.available = false; // those in it stay; ENTER waits until SAVAIL
            return;
        }
        if (!s.available) {
            s.available = true;
            wakeStorage(s);
        }
    };
    if (!b.range) {
        apply(storageOf(b, x));
        return;
    }
    for (std::int64_t n = b.a.value; n <= b.e.value; ++n)
        apply(model_.storages.find(n));
}

} // namespace gpss
