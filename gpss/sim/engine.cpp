#include "engine.hpp"
#include "engine_hot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace gpss {

Engine::Engine(Model &model) : model_(model), blocks_(model.blocks.data())
{
    pool_.setParameterCount(model.parameterCount);
    for (Block &b : model.blocks)
        b.hooks = b.type == BlockType::Generate ? kHookGenerate : 0;
    for (int i = 0; i < kRandomStreams; ++i)
        streams_[static_cast<std::size_t>(i)] = RandomStream::forStream(i);
    planRetryLists();
}

void Engine::setProgress(Progress progress, std::chrono::milliseconds interval)
{
    progress_ = std::move(progress);
    progressInterval_ = interval;
    nextProgress_ = std::chrono::steady_clock::now() + interval;
}

// ---- Run control -------------------------------------------------------------------------------

void Engine::start(std::int64_t terminationCount)
{
    terminationsLeft_ = terminationCount;
    // A session sees every attempt, so its refused transactions stay on the CEC.
    parking_ = retryListsOn_ && !observer_;
    checkAtScan_ = true;
    if (!primed_) {
        primed_ = true;
        prime();
    }
    if (terminationsLeft_ <= 0)
        return;
    if (observer_)
        run<true>();
    else
        run<false>();
}

// run() is the only caller of scan(), advanceClock() and move(), and they are forced inline into it:
// as one function the loop pays no calls, saves and restores for every transaction it moves, which
// was near a tenth of the instructions of an M/M/1 run.
template <bool Observed> void Engine::run()
{
    while (!scan<Observed>()) {
        if (stop_ && *stop_)
            throw Interrupted{};
        if constexpr (Observed) {
            if (observer_->wantsClockDone() && !fec_.empty() && fec_.nextTime() != clock_)
                observer_->clockDone();
        }
        advanceClock();
    }
}

void Engine::prime()
{
    for (std::size_t i = 0; i < model_.blocks.size(); ++i) {
        if (model_.blocks[i].type == BlockType::Generate)
            scheduleCreation(static_cast<std::int32_t>(i), true);
    }
}

template <bool Observed> GPSS_HOT bool Engine::scan()
{
    // The clock moved or a control statement ran: waiters whose reads changed are due again.
    if (cecBlocked_ > 0 && (clockLists_ > 0 || checkAtScan_)) [[unlikely]]
        wakeChanged();
    Xact *x = cec_.front();
    while (x) {
        restart_ = false;
        Xact *after = OrderedChain::after(x);
        GPSS_PREFETCH(after);
        const std::uint64_t before = events_;
        try {
            move<Observed>(x);
        } catch (const RunError &e) {
            if (e.line() != 0)
                throw;
            const Block &b = blocks_[x->nextBlock];
            int line = b.line;
            if (b.type == BlockType::OffEnd && x->current >= 0)
                line = blocks_[x->current].line;
            throw RunError(line, e.what());
        }
        if constexpr (Observed) {
            if (observer_->wantsAfterMove(events_))
                observer_->afterMove(*x);
        }
        if (terminationsLeft_ <= 0)
            return true;
        if (cecBlocked_ > 0) [[unlikely]] {
            // Waiters whose reads changed go back to the CEC: the plain loop would retry them now.
            if (!waitingLists_.empty() && waitersDue())
                wakeChanged();
            if (restart_ || events_ != before) {
                woke_ = false;
                x = cec_.front();
                continue;
            }
            if (woke_) {
                woke_ = false;
                if (x->place != XactPlace::Current)
                    after = nextAfterWake(x, after);
            }
        } else if (restart_) {
            x = cec_.front();
            continue;
        }
        x = x->place == XactPlace::Current ? OrderedChain::after(x) : after;
    }
    return false;
}

GPSS_HOT void Engine::advanceClock()
{
    if (fec_.empty()) {
        throw RunError(0, "модель остановилась: список будущих событий пуст, а число завершений не исчерпано "
                          "(все транзакции ждут или их нет)");
    }
    const std::int64_t time = fec_.nextTime();
    if (time > kMaxClock) [[unlikely]]
        throw RunError(0, "время модели превысило предел " + std::to_string(kMaxClock));
    if (time != clock_)
        eventsAtClock_ = events_;
    clock_ = time;
    while (!fec_.empty() && fec_.nextTime() == time) {
        Xact *x = fec_.pop();
        x->seq = ++cecSeq_;
        cecInsert(x);
    }
}

void Engine::periodicCheck()
{
    nextCheck_ = events_ + 4096;
    // A stop asked for while transactions loop at one time is honoured here too, not only between
    // clock steps.
    if (stop_ && *stop_)
        throw Interrupted{};
    if (events_ - eventsAtClock_ > kMaxEntriesPerInstant) {
        throw RunError(0, "бесконечный цикл: больше " + std::to_string(kMaxEntriesPerInstant) +
                              " входов в блоки без продвижения времени (время " + std::to_string(clock_) +
                              ")");
    }
    if (!progress_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextProgress_) {
        nextProgress_ = now + progressInterval_;
        progress_(clock_, terminationsLeft_);
    }
}

void Engine::reset()
{
    startTime_ = clock_;
    for (Block &b : model_.blocks)
        b.entries = b.current;
    for (Facility &f : model_.facilities.items) {
        f.entries = f.owner != 0 ? 1 : 0;
        f.busyTime = 0;
        f.seizedAt = clock_;
    }
    for (Queue &q : model_.queues.items) {
        q.integral = 0;
        q.lastChange = clock_;
        q.entries = q.contents;
        q.zeroEntries = 0;
        q.max = q.contents;
    }
    for (Storage &st : model_.storages.items) {
        st.integral = st.capacityIntegral = 0;
        st.lastChange = clock_;
        st.entries = st.used;
        st.max = st.min = st.used;
    }
    for (Table &t : model_.tables.items) {
        std::fill(t.frequency.begin(), t.frequency.end(), 0);
        t.entries = 0;
        t.mean = t.squaredDeviations = 0;
    }
    for (UserChain &u : model_.userChains.items) {
        u.integral = 0;
        u.lastChange = clock_;
        u.entries = u.max = u.contents;
    }
}

void Engine::clear()
{
    pool_.releaseAll();
    memberships_.clear();
    freeMembership_ = -1;
    fec_.clear();
    cec_.clear();
    for (RetryList &r : retryLists_)
        r.waiting.clear();
    waitingLists_.clear();
    clockLists_ = 0;
    woke_ = false;
    assemblyWaits_.clear();
    blockMembers_.clear();
    cecBlocked_ = 0;
    clock_ = startTime_ = 0;
    xactNumbers_ = 0;
    primed_ = false;
    eventsAtClock_ = events_;
    for (Block &b : model_.blocks)
        b.entries = b.current = b.generated = 0;
    for (Facility &f : model_.facilities.items) {
        const std::string name = f.name;
        const std::int64_t number = f.number;
        f = Facility{};
        f.name = name;
        f.number = number;
    }
    for (Queue &q : model_.queues.items) {
        q.contents = q.max = q.entries = q.zeroEntries = q.integral = q.lastChange = 0;
    }
    for (Storage &st : model_.storages.items) {
        st.used = st.min = st.max = st.entries = st.integral = st.capacityIntegral = st.lastChange = 0;
        st.delay.clear();
        st.delayCount = 0;
        st.available = true;
    }
    for (Savevalue &v : model_.savevalues.items)
        v.value = v.initial;
    clearMatrices();
    for (LogicSwitch &ls : model_.logics.items)
        ls.set = ls.initial;
    for (UserChain &u : model_.userChains.items) {
        u.chain.clear();
        u.contents = u.entries = u.max = u.integral = u.lastChange = 0;
        u.linkIndicator = false;
    }
    for (Table &t : model_.tables.items) {
        std::fill(t.frequency.begin(), t.frequency.end(), 0);
        t.entries = 0;
        t.mean = t.squaredDeviations = 0;
    }
}

void Engine::setStorageCapacity(std::int32_t storage, std::int64_t capacity)
{
    Storage &s = model_.storages.items[static_cast<std::size_t>(storage)];
    if (capacity < s.used) {
        throw RunError(0, "STORAGE: ёмкость " + std::to_string(capacity) + " меньше занятого в хранилище '" +
                              s.name + "' (" + std::to_string(s.used) + ")");
    }
    updateStorage(s, 0);
    s.capacity = capacity;
    wakeStorage(s);
}

void Engine::setInitial(std::int32_t savevalue, std::int64_t value)
{
    Savevalue &v = model_.savevalues.items[static_cast<std::size_t>(savevalue)];
    v.value = v.initial = value;
}

void Engine::setLogicInitial(std::int32_t logic, bool set)
{
    LogicSwitch &ls = model_.logics.items[static_cast<std::size_t>(logic)];
    ls.set = ls.initial = set;
}

void Engine::setSeeds(const std::vector<std::int64_t> &seeds)
{
    for (std::size_t i = 0; i < seeds.size() && i < streams_.size(); ++i) {
        if (seeds[i] > 0)
            streams_[i].setSeed(static_cast<std::uint32_t>(seeds[i]));
    }
}

// ---- GENERATE ----------------------------------------------------------------------------------

void Engine::scheduleCreation(std::int32_t block, bool first)
{
    Block &g = blocks_[block];
    try {
        if (g.d.present() && g.generated >= value(g.d, nullptr))
            return;
        std::int64_t interval = 0;
        if (first && g.c.present())
            interval = value(g.c, nullptr);
        else
            interval = drawTime(g, nullptr);
        if (interval < 0)
            throw RunError(0, "GENERATE: отрицательный интервал " + std::to_string(interval));
        interval = std::min(interval, kMaxDelay);
        Xact *x = pool_.allocate();
        x->number = ++xactNumbers_;
        x->assembly = x->number;
        x->priority = g.e.present() ? checkedPriority(value(g.e, nullptr), "GENERATE") : 0;
        x->current = -1;
        x->nextBlock = block;
        ++g.generated;
        toFuture(x, clock_ + interval);
    } catch (const RunError &e) {
        if (e.line() != 0)
            throw;
        throw RunError(g.line, e.what());
    }
}

void Engine::leaveGenerate(std::int32_t block)
{
    scheduleCreation(block, false);
}

std::int64_t Engine::computedTerminations(const Operand &op, Xact *x)
{
    const std::int64_t count = value(op, x);
    if (count < 0)
        throw RunError(0, "TERMINATE: отрицательное число завершений " + std::to_string(count));
    return count;
}

void Engine::transitHooks(Xact *x, std::int32_t from, std::int32_t to)
{
    if (blocks_[from].hooks & kHookCountMembers)
        countMember(from, x, -1);
    if (blocks_[to].hooks & kHookCountMembers)
        countMember(to, x, 1);
    if (blocks_[from].hooks & kHookGenerate)
        leaveGenerate(from);
}

// ---- Chains ------------------------------------------------------------------------------------

void Engine::refuseOnCec(Xact *x)
{
    x->delayed = true;
    if (!x->blocked) {
        x->blocked = true;
        ++cecBlocked_;
    }
    if (parking_) {
        const std::int32_t list = retryListOf_[static_cast<std::size_t>(x->nextBlock)];
        if (list >= 0)
            park(x, list);
    }
}

GPSS_HOT void Engine::wakeFacility(Facility &f)
{
    Xact *w = f.delay.front();
    delayRemove(f, w);
    cecInsert(w);
    restart_ = true;
}

void Engine::wakeStorage(Storage &s)
{
    if (!s.available)
        return;
    std::int64_t room = s.capacity - s.used;
    for (Xact *w = s.delay.front(); w && room > 0;) {
        Xact *following = OrderedChain::after(w);
        if (w->enterUnits <= room) {
            room -= w->enterUnits;
            delayRemove(s, w);
            cecInsert(w);
            restart_ = true;
        }
        w = following;
    }
}

void Engine::destroy(Xact *x)
{
    cecRemove(x);
    if (x->preemptions != 0) [[unlikely]]
        forgetPreemptions(x);
    for (std::int32_t m = x->queues; m >= 0;) {
        const std::int32_t following = memberships_[static_cast<std::size_t>(m)].next;
        memberships_[static_cast<std::size_t>(m)].next = freeMembership_;
        freeMembership_ = m;
        m = following;
    }
    pool_.release(x);
}

std::vector<const Xact *> Engine::currentChain() const
{
    std::vector<const Xact *> chain;
    for (const Xact *x = cec_.front(); x; x = OrderedChain::after(x))
        chain.push_back(x);
    auto addDelayed = [&](const Xact *head) {
        for (const Xact *x = head; x; x = x->next)
            chain.push_back(x);
    };
    auto addOrdered = [&](const OrderedChain &c) {
        for (const Xact *x = c.front(); x; x = OrderedChain::after(x))
            chain.push_back(x);
    };
    for (const Facility &f : model_.facilities.items) {
        addOrdered(f.delay);
        addDelayed(f.pending.head);
    }
    for (const Storage &s : model_.storages.items)
        addOrdered(s.delay);
    for (const RetryList &r : retryLists_)
        addOrdered(r.waiting);
    for (const auto &wait : assemblyWaits_)
        addDelayed(wait.second.members.head);
    std::stable_sort(chain.begin(), chain.end(), chainBefore);
    return chain;
}

std::vector<const Xact *> Engine::futureChain() const
{
    return fec_.inOrder();
}

// ---- Moving a transaction ----------------------------------------------------------------------

template <bool Observed> GPSS_HOT void Engine::move(Xact *x)
{
    // A session sees every attempt before it is made: here for the first, at the loop's end for the rest.
    if constexpr (Observed) {
        if (observer_->wantsAttempt(x->nextBlock, events_))
            observer_->beforeAttempt(*x, x->nextBlock);
    }
    if (x->blocked) {
        x->blocked = false;
        --cecBlocked_;
    }
    for (;;) {
        const std::int32_t bi = x->nextBlock;
        const Block &b = blocks_[bi];
        switch (b.type) {
        case BlockType::Generate: {
            if (x->current >= 0)
                throw RunError(0, "транзакция не может войти в блок GENERATE");
            Block &g = blocks_[bi];
            ++g.entries;
            ++g.current;
            ++events_;
            x->current = bi;
            if (g.hooks & kHookCountMembers) [[unlikely]]
                countMember(bi, x, 1);
            x->mark = clock_;
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Terminate: {
            // A written count was checked when compiled; one computed, or none, is read off the usual path.
            const std::int64_t count = b.a.isConstant() ? b.a.value : computedTerminations(b.a, x);
            if (x->owned != 0) [[unlikely]]
                refuseToDestroyOwner(x, "TERMINATE");
            transit(x, bi);
            --blocks_[bi].current;
            destroy(x);
            terminationsLeft_ -= count;
            return;
        }
        case BlockType::Advance: {
            std::int64_t t = drawTime(b, x);
            if (t < 0)
                throw RunError(0, "ADVANCE: отрицательное время задержки " + std::to_string(t));
            if (t > kMaxDelay) [[unlikely]]
                t = kMaxDelay;
            transit(x, bi);
            x->nextBlock = bi + 1;
            if (t > 0) {
                cecRemove(x);
                if (x->preemptions != 0) [[unlikely]] {
                    // Preempted from a facility: held here until it has it back.
                    x->place = XactPlace::Preempted;
                    x->time = t;
                    return;
                }
                toFuture(x, clock_ + t);
                return;
            }
            break;
        }
        case BlockType::Assign:
            transit(x, bi);
            doAssign(b, x);
            x->nextBlock = bi + 1;
            break;
        case BlockType::Priority: {
            const std::int32_t p = checkedPriority(value(b.a, x), "PRIORITY");
            transit(x, bi);
            cecRemove(x); // under its old priority: the chain keeps the ends of each priority
            x->priority = p;
            x->seq = ++cecSeq_;
            cecInsert(x);
            restart_ = true;
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Seize: {
            const std::int32_t fi = facilityOf(b, x);
            Facility &f = model_.facilities.items[static_cast<std::size_t>(fi)];
            if (f.owner != 0 || f.closed) {
                cecRemove(x);
                x->place = XactPlace::FacilityDelay;
                x->delayChain = fi;
                delayInsert(f, x);
                return;
            }
            transit(x, bi);
            f.owner = x->number;
            f.ownerXact = x;
            ++x->owned;
            ++f.entries;
            f.seizedAt = clock_;
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Release:
        case BlockType::Return: {
            Facility &f = model_.facilities.items[static_cast<std::size_t>(facilityOf(b, x))];
            if (f.owner != x->number) [[unlikely]] {
                // Only one preempted from it may do this: it gives up its claim. Else a run error.
                giveUpClaim(f, x, b.type == BlockType::Return ? "RETURN" : "RELEASE");
                transit(x, bi);
                x->nextBlock = bi + 1;
                break;
            }
            transit(x, bi);
            f.busyTime += clock_ - f.seizedAt;
            f.owner = 0;
            --x->owned;
            if (f.closed) [[unlikely]]
                passFacilityOn(f);
            else if (!f.delay.empty())
                wakeFacility(f);
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Enter: {
            const std::int32_t si = storageOf(b, x);
            Storage &s = model_.storages.items[static_cast<std::size_t>(si)];
            const std::int64_t units = b.b.present() ? value(b.b, x) : 1;
            if (units < 0 || units > s.capacity) {
                throw RunError(0, "ENTER: запрошено " + std::to_string(units) + " ед. хранилища '" + s.name +
                                      "' ёмкостью " + std::to_string(s.capacity));
            }
            if (s.capacity - s.used < units || !s.available) {
                cecRemove(x);
                x->enterUnits = units;
                x->place = XactPlace::StorageDelay;
                x->delayChain = si;
                delayInsert(s, x);
                return;
            }
            transit(x, bi);
            updateStorage(s, units);
            s.entries += units;
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Leave: {
            Storage &s = model_.storages.items[static_cast<std::size_t>(storageOf(b, x))];
            const std::int64_t units = b.b.present() ? value(b.b, x) : 1;
            if (units < 0 || units > s.used) {
                throw RunError(0, "LEAVE: освобождается " + std::to_string(units) + " ед., а в хранилище '" +
                                      s.name + "' занято " + std::to_string(s.used));
            }
            transit(x, bi);
            updateStorage(s, -units);
            if (!s.delay.empty())
                wakeStorage(s);
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Queue: {
            const std::int32_t q = queueOf(b, x);
            const std::int64_t units = b.b.present() ? value(b.b, x) : 1;
            transit(x, bi);
            doQueue(q, units, x);
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Depart: {
            const std::int32_t q = queueOf(b, x);
            const std::int64_t units = b.b.present() ? value(b.b, x) : 1;
            transit(x, bi);
            doDepart(q, units, x);
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Transfer:
            if (!doTransfer(b, bi, x))
                return;
            break;
        case BlockType::Test: {
            const bool holds = relationHolds(static_cast<Relation>(b.mode), value(b.a, x), value(b.b, x));
            if (!holds && b.targetC < 0) {
                refuseOnCec(x);
                return;
            }
            transit(x, bi);
            x->nextBlock = holds ? bi + 1 : b.targetC;
            break;
        }
        case BlockType::Gate: {
            const GateCondition c = static_cast<GateCondition>(b.mode);
            const bool open = c < GateCondition::M ? gateOpen(c, conditionEntity(c, b, x))
                                                   : matchWaiting(b.targetC, x) == (c == GateCondition::M);
            if (!open && b.targetB < 0) {
                refuseOnCec(x);
                return;
            }
            transit(x, bi);
            x->nextBlock = open ? bi + 1 : b.targetB;
            break;
        }
        case BlockType::Mark:
            transit(x, bi);
            if (b.a.present())
                parameter(x, value(b.a, x)) = clock_;
            else
                x->mark = clock_;
            x->nextBlock = bi + 1;
            break;
        case BlockType::Tabulate: {
            const std::int32_t t = tableOf(b, x);
            transit(x, bi);
            doTabulate(t, b, x);
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Savevalue:
            transit(x, bi);
            doSavevalue(b, x);
            x->nextBlock = bi + 1;
            break;
        case BlockType::Count:
            transit(x, bi);
            doCount(b, x);
            x->nextBlock = bi + 1;
            break;
        case BlockType::Loop: {
            transit(x, bi);
            std::int64_t &counter = parameter(x, value(b.a, x));
            --counter;
            x->nextBlock = counter > 0 ? b.targetB : bi + 1;
            break;
        }
        case BlockType::Logic:
            transit(x, bi);
            doLogic(b, x);
            x->nextBlock = bi + 1;
            break;
        case BlockType::Link:
            if (!doLink(b, bi, x))
                return;
            break;
        case BlockType::Unlink:
            transit(x, bi);
            doUnlink(b, bi, x);
            break;
        case BlockType::Select:
            transit(x, bi);
            doSelect(b, bi, x);
            break;
        case BlockType::Msavevalue:
            transit(x, bi);
            doMsavevalue(b, x);
            x->nextBlock = bi + 1;
            break;
        case BlockType::Preempt:
            if (!doPreempt(b, bi, x))
                return;
            break;
        case BlockType::Funavail:
        case BlockType::Favail:
            transit(x, bi);
            doFacilityAvailability(b, x);
            x->nextBlock = bi + 1;
            break;
        case BlockType::Sunavail:
        case BlockType::Savail:
            transit(x, bi);
            doStorageAvailability(b, x);
            x->nextBlock = bi + 1;
            break;
        case BlockType::Split:
            doSplit(b, bi, x);
            break;
        case BlockType::Assemble:
            if (!doAssemble(b, bi, x))
                return;
            break;
        case BlockType::Gather:
            if (!doGather(b, bi, x))
                return;
            break;
        case BlockType::Match:
            if (!doMatch(b, bi, x))
                return;
            break;
        case BlockType::Print:
            transit(x, bi);
            doPrint(b, x);
            x->nextBlock = bi + 1;
            break;
        case BlockType::OffEnd:
            throw RunError(0, "транзакция " + std::to_string(x->number) +
                                  " вышла за последний блок модели (нужен TERMINATE или TRANSFER)");
        }
        if constexpr (Observed) {
            if (observer_->wantsAttempt(x->nextBlock, events_))
                observer_->beforeAttempt(*x, x->nextBlock);
        }
    }
}

GPSS_HOT void Engine::doQueue(std::int32_t qi, std::int64_t units, Xact *x)
{
    if (units < 0)
        throw RunError(0, "QUEUE: отрицательное число единиц " + std::to_string(units));
    Queue &q = model_.queues.items[static_cast<std::size_t>(qi)];
    q.integral += q.contents * (clock_ - q.lastChange);
    q.lastChange = clock_;
    q.contents += units;
    q.entries += units;
    q.max = std::max(q.max, q.contents);
    if (x->queue == qi) {
        x->queueUnits += units;
        return;
    }
    for (std::int32_t m = x->queues; m >= 0; m = memberships_[static_cast<std::size_t>(m)].next) {
        QueueMembership &member = memberships_[static_cast<std::size_t>(m)];
        if (member.queue == qi) {
            member.units += units;
            return;
        }
    }
    if (x->queue < 0) {
        x->queue = qi;
        x->queueSince = clock_;
        x->queueUnits = units;
        return;
    }
    std::int32_t m = freeMembership_;
    if (m >= 0) {
        freeMembership_ = memberships_[static_cast<std::size_t>(m)].next;
    } else {
        memberships_.emplace_back();
        m = static_cast<std::int32_t>(memberships_.size() - 1);
    }
    memberships_[static_cast<std::size_t>(m)] = {qi, x->queues, clock_, units};
    x->queues = m;
}

GPSS_HOT void Engine::doDepart(std::int32_t qi, std::int64_t units, Xact *x)
{
    Queue &q = model_.queues.items[static_cast<std::size_t>(qi)];
    if (units < 0 || units > q.contents) {
        throw RunError(0, "DEPART: из очереди '" + q.name + "' уходит " + std::to_string(units) +
                              " ед., а в ней " + std::to_string(q.contents));
    }
    q.integral += q.contents * (clock_ - q.lastChange);
    q.lastChange = clock_;
    q.contents -= units;
    if (x->queue == qi) {
        if (!q.qtables.empty()) [[unlikely]]
            tabulateResidence(q, clock_ - x->queueSince, std::min(units, x->queueUnits));
        if (x->queueSince == clock_)
            q.zeroEntries += std::min(units, x->queueUnits);
        x->queueUnits -= units;
        if (x->queueUnits <= 0)
            x->queue = -1;
        return;
    }
    std::int32_t *link = &x->queues;
    while (*link >= 0) {
        QueueMembership &member = memberships_[static_cast<std::size_t>(*link)];
        if (member.queue != qi) {
            link = &member.next;
            continue;
        }
        if (!q.qtables.empty()) [[unlikely]]
            tabulateResidence(q, clock_ - member.since, std::min(units, member.units));
        if (member.since == clock_)
            q.zeroEntries += std::min(units, member.units);
        member.units -= units;
        if (member.units <= 0) {
            const std::int32_t m = *link;
            *link = member.next;
            memberships_[static_cast<std::size_t>(m)].next = freeMembership_;
            freeMembership_ = m;
        }
        break;
    }
}

} // namespace gpss
