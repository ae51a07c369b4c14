#include "engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

// The helpers of the block loop are forced inline: call overhead is a large share of a block's cost.
#if defined(__GNUC__) || defined(__clang__)
#define GPSS_HOT inline __attribute__((always_inline))
#else
#define GPSS_HOT inline
#endif

namespace gpss {
namespace {

// Integer arithmetic of VARIABLE expressions with overflow checks.
bool addOverflows(std::int64_t a, std::int64_t b, std::int64_t &r)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_add_overflow(a, b, &r);
#else
    if ((b > 0 && a > INT64_MAX - b) || (b < 0 && a < INT64_MIN - b))
        return true;
    r = a + b;
    return false;
#endif
}
bool subOverflows(std::int64_t a, std::int64_t b, std::int64_t &r)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_sub_overflow(a, b, &r);
#else
    if ((b < 0 && a > INT64_MAX + b) || (b > 0 && a < INT64_MIN + b))
        return true;
    r = a - b;
    return false;
#endif
}
bool mulOverflows(std::int64_t a, std::int64_t b, std::int64_t &r)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_mul_overflow(a, b, &r);
#else
    if (a != 0 && b != 0) {
        const double estimate = static_cast<double>(a) * static_cast<double>(b);
        if (std::fabs(estimate) > 9.0e18)
            return true;
    }
    r = a * b;
    return false;
#endif
}

// The value after SAVEVALUE or ASSIGN with mode Set, Add ("A+") or Subtract ("A-").
std::int64_t updated(std::int64_t old, UpdateMode mode, std::int64_t v, const char *block)
{
    std::int64_t result = v;
    if ((mode == UpdateMode::Add && addOverflows(old, v, result)) ||
        (mode == UpdateMode::Subtract && subOverflows(old, v, result)))
        throw RunError(0, std::string(block) + ": переполнение при сложении " + std::to_string(old) +
                              (mode == UpdateMode::Add ? " + " : " - ") + std::to_string(v));
    return result;
}

[[noreturn]] void throwOutOfRange()
{
    throw RunError(0, "значение вне допустимых пределов");
}

inline std::int64_t truncateToInteger(double v)
{
    if (!(v > -9.0e18 && v < 9.0e18)) [[unlikely]]
        throwOutOfRange();
    return static_cast<std::int64_t>(v);
}

// Index of the last point at or before arg, for x[0] <= arg < x[n-1].
inline std::size_t segmentOf(const Function &f, double arg)
{
    if (f.grid.empty())
        return static_cast<std::size_t>(std::upper_bound(f.x.begin(), f.x.end(), arg) - f.x.begin()) - 1;
    const auto cell = static_cast<std::size_t>((arg - f.x[0]) * f.gridScale);
    std::size_t i = static_cast<std::size_t>(f.grid[std::min(cell, f.grid.size() - 1)]);
    while (i > 0 && f.x[i] > arg)
        --i;
    while (f.x[i + 1] <= arg)
        ++i;
    return i;
}

} // namespace

Engine::Engine(Model &model) : model_(model), blocks_(model.blocks.data())
{
    pool_.setParameterCount(model.parameterCount);
    for (int i = 0; i < kRandomStreams; ++i)
        streams_[static_cast<std::size_t>(i)] = RandomStream::forStream(i);
    evalStack_.reserve(64);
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
    if (!primed_) {
        primed_ = true;
        prime();
    }
    if (terminationsLeft_ <= 0)
        return;
    while (!scan()) {
        if (stop_ && *stop_)
            throw Interrupted{};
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

bool Engine::scan()
{
    Xact *x = cec_.head;
    while (x) {
        restart_ = false;
        Xact *after = x->next;
        const std::uint64_t before = events_;
        try {
            move(x);
        } catch (const RunError &e) {
            if (e.line() != 0)
                throw;
            const Block &b = blocks_[x->nextBlock];
            int line = b.line;
            if (b.type == BlockType::OffEnd && x->current >= 0)
                line = blocks_[x->current].line;
            throw RunError(line, e.what());
        }
        if (terminationsLeft_ <= 0)
            return true;
        if (restart_ || (events_ != before && cecBlocked_ > 0)) {
            x = cec_.head;
            continue;
        }
        x = x->place == XactPlace::Current ? x->next : after;
    }
    return false;
}

void Engine::advanceClock()
{
    if (fec_.empty()) {
        throw RunError(0, "модель остановилась: список будущих событий пуст, а число завершений не исчерпано "
                          "(все транзакции ждут или их нет)");
    }
    const std::int64_t time = fec_.front().time;
    if (time != clock_)
        eventsAtClock_ = events_;
    clock_ = time;
    while (!fec_.empty() && fec_.front().time == time) {
        Xact *x = popFuture();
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
}

void Engine::clear()
{
    pool_.releaseAll();
    memberships_.clear();
    freeMembership_ = -1;
    fec_.clear();
    cec_ = {};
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
        st.delay = {};
        st.delayCount = 0;
    }
    for (Savevalue &v : model_.savevalues.items)
        v.value = v.initial;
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
        Xact *x = pool_.allocate();
        x->number = ++xactNumbers_;
        x->priority = static_cast<std::int32_t>(g.e.present() ? value(g.e, nullptr) : 0);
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

// ---- Chains ------------------------------------------------------------------------------------

GPSS_HOT void Engine::cecInsert(Xact *x)
{
    x->place = XactPlace::Current;
    chainInsert(cec_, x);
}

GPSS_HOT void Engine::cecRemove(Xact *x)
{
    chainRemove(cec_, x);
    if (x->blocked) {
        x->blocked = false;
        --cecBlocked_;
    }
}

void Engine::refuseOnCec(Xact *x)
{
    if (!x->blocked) {
        x->blocked = true;
        ++cecBlocked_;
    }
}

// The FEC is a binary heap on (time, order of entry), sifted by hand: it is on the hot path.
GPSS_HOT void Engine::toFuture(Xact *x, std::int64_t time)
{
    if (time > kMaxClock)
        throw RunError(0, "время модели превысило предел " + std::to_string(kMaxClock));
    x->place = XactPlace::Future;
    x->time = time;
    const FecEntry entry{time, ++fecSeq_, x};
    std::size_t hole = fec_.size();
    fec_.push_back(entry);
    FecEntry *heap = fec_.data();
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!fecBefore(entry, heap[parent]))
            break;
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = entry;
}

GPSS_HOT Xact *Engine::popFuture()
{
    FecEntry *heap = fec_.data();
    Xact *top = heap[0].xact;
    const FecEntry last = heap[fec_.size() - 1];
    fec_.pop_back();
    const std::size_t size = fec_.size();
    if (size == 0)
        return top;
    std::size_t hole = 0;
    for (;;) {
        std::size_t child = 2 * hole + 1;
        if (child >= size)
            break;
        if (child + 1 < size && fecBefore(heap[child + 1], heap[child]))
            ++child;
        if (!fecBefore(heap[child], last))
            break;
        heap[hole] = heap[child];
        hole = child;
    }
    heap[hole] = last;
    return top;
}

template <typename Entity> void Engine::delayInsert(Entity &e, Xact *x)
{
    chainInsert(e.delay, x);
    ++e.delayCount;
}

template <typename Entity> void Engine::delayRemove(Entity &e, Xact *x)
{
    chainRemove(e.delay, x);
    --e.delayCount;
}

GPSS_HOT void Engine::wakeFacility(Facility &f)
{
    Xact *w = f.delay.head;
    delayRemove(f, w);
    cecInsert(w);
    restart_ = true;
}

void Engine::wakeStorage(Storage &s)
{
    std::int64_t room = s.capacity - s.used;
    for (Xact *w = s.delay.head; w && room > 0;) {
        Xact *following = w->next;
        if (w->units <= room) {
            room -= w->units;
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
    for (const Xact *x = cec_.head; x; x = x->next)
        chain.push_back(x);
    auto addDelayed = [&](const Xact *head) {
        for (const Xact *x = head; x; x = x->next)
            chain.push_back(x);
    };
    for (const Facility &f : model_.facilities.items)
        addDelayed(f.delay.head);
    for (const Storage &s : model_.storages.items)
        addDelayed(s.delay.head);
    std::stable_sort(chain.begin(), chain.end(), chainBefore);
    return chain;
}

std::vector<const Xact *> Engine::futureChain() const
{
    std::vector<FecEntry> entries = fec_;
    std::sort(entries.begin(), entries.end(), [](const FecEntry &a, const FecEntry &b) {
        return a.time < b.time || (a.time == b.time && a.seq < b.seq);
    });
    std::vector<const Xact *> chain;
    for (const FecEntry &e : entries)
        chain.push_back(e.xact);
    return chain;
}

// ---- Moving a transaction ----------------------------------------------------------------------

void Engine::move(Xact *x)
{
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
            x->mark = clock_;
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Terminate: {
            const std::int64_t count = b.a.present() ? value(b.a, x) : 0;
            transit(x, bi);
            --blocks_[bi].current;
            destroy(x);
            terminationsLeft_ -= count;
            return;
        }
        case BlockType::Advance: {
            const std::int64_t t = drawTime(b, x);
            if (t < 0)
                throw RunError(0, "ADVANCE: отрицательное время задержки " + std::to_string(t));
            if (t > kMaxClock - clock_)
                throw RunError(0, "время модели превысило предел " + std::to_string(kMaxClock));
            transit(x, bi);
            x->nextBlock = bi + 1;
            if (t > 0) {
                cecRemove(x);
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
            const std::int64_t p = value(b.a, x);
            transit(x, bi);
            x->priority = static_cast<std::int32_t>(std::clamp<std::int64_t>(p, -1000000000, 1000000000));
            cecRemove(x);
            x->seq = ++cecSeq_;
            cecInsert(x);
            restart_ = true;
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Seize: {
            Facility &f = model_.facilities.items[static_cast<std::size_t>(facilityOf(b, x))];
            if (f.owner != 0) {
                cecRemove(x);
                x->place = XactPlace::FacilityDelay;
                delayInsert(f, x);
                return;
            }
            transit(x, bi);
            f.owner = x->number;
            ++f.entries;
            f.seizedAt = clock_;
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Release: {
            Facility &f = model_.facilities.items[static_cast<std::size_t>(facilityOf(b, x))];
            if (f.owner != x->number) {
                throw RunError(0, "RELEASE: прибор '" + f.name + "' " +
                                      (f.owner == 0 ? std::string("свободен")
                                                    : "занят транзакцией " + std::to_string(f.owner)) +
                                      ", а не транзакцией " + std::to_string(x->number));
            }
            transit(x, bi);
            f.busyTime += clock_ - f.seizedAt;
            f.owner = 0;
            if (f.delay.head)
                wakeFacility(f);
            x->nextBlock = bi + 1;
            break;
        }
        case BlockType::Enter: {
            Storage &s = model_.storages.items[static_cast<std::size_t>(storageOf(b, x))];
            const std::int64_t units = b.b.present() ? value(b.b, x) : 1;
            if (units < 0 || units > s.capacity) {
                throw RunError(0, "ENTER: запрошено " + std::to_string(units) + " ед. хранилища '" + s.name +
                                      "' ёмкостью " + std::to_string(s.capacity));
            }
            if (s.capacity - s.used < units) {
                cecRemove(x);
                x->units = units;
                x->place = XactPlace::StorageDelay;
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
            if (s.delay.head)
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
            const bool facility = c == GateCondition::U || c == GateCondition::NU;
            const bool open = gateOpen(c, facility ? facilityOf(b, x) : storageOf(b, x));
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
        case BlockType::OffEnd:
            throw RunError(0, "транзакция " + std::to_string(x->number) +
                                  " вышла за последний блок модели (нужен TERMINATE или TRANSFER)");
        }
    }
}

void Engine::updateStorage(Storage &s, std::int64_t delta)
{
    s.integral += s.used * (clock_ - s.lastChange);
    s.capacityIntegral += s.capacity * (clock_ - s.lastChange);
    s.lastChange = clock_;
    s.used += delta;
    s.max = std::max(s.max, s.used);
    s.min = std::min(s.min, s.used);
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

void Engine::doAssign(const Block &b, Xact *x)
{
    std::int64_t v = value(b.b, x);
    if (b.c.present())
        v = truncateToInteger(static_cast<double>(v) * functionValue(b.c.index, x));
    std::int64_t &p = parameter(x, value(b.a, x));
    p = updated(p, static_cast<UpdateMode>(b.mode), v, "ASSIGN");
}

void Engine::doSavevalue(const Block &b, Xact *x)
{
    const std::int64_t v = value(b.b, x);
    Savevalue &s = model_.savevalues.items[static_cast<std::size_t>(savevalueOf(b, x))];
    s.value = updated(s.value, static_cast<UpdateMode>(b.mode), v, "SAVEVALUE");
}

void Engine::doTabulate(std::int32_t ti, const Block &b, Xact *x)
{
    Table &t = model_.tables.items[static_cast<std::size_t>(ti)];
    const std::int64_t v = value(t.argument, x);
    const std::int64_t weight = b.b.present() ? value(b.b, x) : 1;
    if (weight < 0)
        throw RunError(0, "TABULATE: отрицательный вес " + std::to_string(weight));
    std::int64_t range = 0;
    if (v > t.upper)
        range = std::min<std::int64_t>((v - t.upper + t.width - 1) / t.width, t.ranges - 1);
    t.frequency[static_cast<std::size_t>(range)] += weight;
    t.entries += weight;
    if (weight == 0)
        return;
    const double dv = static_cast<double>(v);
    const double w = static_cast<double>(weight);
    const double delta = dv - t.mean;
    t.mean += delta * w / static_cast<double>(t.entries);
    t.squaredDeviations += w * delta * (dv - t.mean);
}

void Engine::doCount(const Block &b, Xact *x)
{
    const std::int64_t low = value(b.b, x);
    const std::int64_t high = value(b.c, x);
    if (low < 1 || high < low || high - low > 1000000)
        throw RunError(0, "COUNT: неверный диапазон номеров " + std::to_string(low) + ".." +
                              std::to_string(high));
    std::int64_t count = 0;
    if (!b.countsRelation) {
        const GateCondition c = static_cast<GateCondition>(b.mode);
        const bool facility = c == GateCondition::U || c == GateCondition::NU;
        for (std::int64_t n = low; n <= high; ++n) {
            const std::int32_t i = facility ? model_.facilities.find(n) : model_.storages.find(n);
            if (i >= 0 && (facility || model_.storages.items[static_cast<std::size_t>(i)].line != 0))
                count += gateOpen(c, i) ? 1 : 0;
            else if (facility && c == GateCondition::NU)
                ++count; // a facility never used is free
        }
    } else {
        const std::int64_t against = value(b.d, x);
        const EntityClass cls = entityClassOf(b.countFamily);
        for (std::int64_t n = low; n <= high; ++n) {
            std::int32_t i = -1;
            switch (cls) {
            case EntityClass::Queue:
                i = model_.queues.find(n);
                break;
            case EntityClass::Facility:
                i = model_.facilities.find(n);
                break;
            case EntityClass::Storage:
                i = model_.storages.find(n);
                break;
            default:
                i = model_.savevalues.find(n);
                break;
            }
            const std::int64_t v = i >= 0 ? attribute(b.countFamily, i, x) : 0;
            count += relationHolds(static_cast<Relation>(b.mode), v, against) ? 1 : 0;
        }
    }
    parameter(x, value(b.a, x)) = count;
}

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
    case BlockType::Seize:
        return model_.facilities.items[static_cast<std::size_t>(facilityOf(b, x))].owner == 0;
    case BlockType::Enter: {
        const Storage &s = model_.storages.items[static_cast<std::size_t>(storageOf(b, x))];
        return s.capacity - s.used >= (b.b.present() ? value(b.b, x) : 1);
    }
    case BlockType::Test:
        return b.targetC >= 0 || relationHolds(static_cast<Relation>(b.mode), value(b.a, x), value(b.b, x));
    case BlockType::Gate: {
        const GateCondition c = static_cast<GateCondition>(b.mode);
        const bool facility = c == GateCondition::U || c == GateCondition::NU;
        return b.targetB >= 0 || gateOpen(c, facility ? facilityOf(b, x) : storageOf(b, x));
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

bool Engine::gateOpen(GateCondition c, std::int32_t entity) const
{
    switch (c) {
    case GateCondition::U:
        return model_.facilities.items[static_cast<std::size_t>(entity)].owner != 0;
    case GateCondition::NU:
        return model_.facilities.items[static_cast<std::size_t>(entity)].owner == 0;
    default:
        break;
    }
    const Storage &s = model_.storages.items[static_cast<std::size_t>(entity)];
    switch (c) {
    case GateCondition::SE:
        return s.used == 0;
    case GateCondition::SNE:
        return s.used != 0;
    case GateCondition::SF:
        return s.used >= s.capacity;
    case GateCondition::SNF:
        return s.used < s.capacity;
    default:
        return false;
    }
}

// ---- Entities named at run time ----------------------------------------------------------------

std::int64_t Engine::entityNumber(const EntityRef &ref, Xact *x)
{
    const std::int64_t number = value(ref.number, x);
    if (number <= 0)
        throw RunError(0, "номер объекта должен быть положительным, а вычислен " + std::to_string(number));
    // Numbers from kFirstNamedEntityNumber up belong to names: a computed number there would silently
    // reach a named entity.
    if (number >= kFirstNamedEntityNumber)
        throw RunError(0, "вычислен номер объекта " + std::to_string(number) + ": " + kNumberedRangeRule);
    return number;
}

std::int32_t Engine::facilityAt(const Block &b, Xact *x)
{
    return model_.facilities.findOrAdd(entityNumber(b.entity, x), {});
}

std::int32_t Engine::queueAt(const Block &b, Xact *x)
{
    return model_.queues.findOrAdd(entityNumber(b.entity, x), {});
}

std::int32_t Engine::savevalueAt(const Block &b, Xact *x)
{
    return model_.savevalues.findOrAdd(entityNumber(b.entity, x), {});
}

std::int32_t Engine::storageAt(const Block &b, Xact *x)
{
    const std::int64_t number = entityNumber(b.entity, x);
    const std::int32_t i = model_.storages.find(number);
    if (i < 0 || model_.storages.items[static_cast<std::size_t>(i)].line == 0)
        throw RunError(0, "хранилище " + std::to_string(number) + " не определено");
    return i;
}

std::int32_t Engine::tableAt(const Block &b, Xact *x)
{
    const std::int64_t number = entityNumber(b.entity, x);
    const std::int32_t i = model_.tables.find(number);
    if (i < 0)
        throw RunError(0, "таблица " + std::to_string(number) + " не определена");
    return i;
}

// ---- Values ------------------------------------------------------------------------------------

std::int64_t &Engine::parameter(Xact *x, std::int64_t number)
{
    if (!x)
        throw RunError(0, "параметр P" + std::to_string(number) + " здесь недоступен: нет транзакции");
    if (number < 1 || number > pool_.parameterCount()) {
        throw RunError(0, "номер параметра " + std::to_string(number) + " вне пределов 1.." +
                              std::to_string(pool_.parameterCount()));
    }
    return x->params[number - 1];
}

GPSS_HOT std::int64_t Engine::drawTime(const Block &b, Xact *x)
{
    const std::int64_t mean = value(b.a, x);
    if (b.fnModifier) [[likely]]
        return truncateToInteger(static_cast<double>(mean) * functionValue(b.b.index, x));
    if (!b.b.present())
        return mean;
    const std::int64_t spread = value(b.b, x);
    if (spread < 0)
        throw RunError(0, "отрицательный разброс " + std::to_string(spread));
    if (spread == 0)
        return mean;
    const std::int64_t width = 2 * spread + 1;
    const auto k = std::min<std::int64_t>(
        static_cast<std::int64_t>(streams_[0].nextFraction() * static_cast<double>(width)), width - 1);
    return mean - spread + k;
}

GPSS_HOT double Engine::functionValue(std::int32_t index, Xact *x)
{
    const Function &f = model_.functions.items[static_cast<std::size_t>(index)];
    if (!f.randomGrid.empty()) [[likely]] {
        // The common case, a continuous function of RNj: the segment is found from the raw number
        // in integer arithmetic while the fraction is being computed.
        const std::uint32_t raw = streams_[static_cast<std::size_t>(f.argument.index)].nextRaw();
        const double arg = static_cast<double>(raw) * RandomStream::kInverseModulus;
        const std::size_t last = f.x.size() - 1;
        if (arg <= f.x[0])
            return f.y[0];
        if (arg >= f.x[last])
            return f.y[last];
        std::size_t i = static_cast<std::size_t>(f.randomGrid[raw >> (31 - kRandomGridBits)]);
        while (f.x[i + 1] <= arg)
            ++i;
        return f.y[i] + f.slope[i] * (arg - f.x[i]);
    }
    return generalFunctionValue(f, x);
}

double Engine::generalFunctionValue(const Function &f, Xact *x)
{
    const double arg = f.randomArgument ? streams_[static_cast<std::size_t>(f.argument.index)].nextFraction()
                                        : static_cast<double>(value(f.argument, x));
    const std::size_t n = f.x.size();
    if (n == 0)
        throw RunError(0, "функция '" + f.name + "' задана без точек");
    switch (f.type) {
    case 'C': {
        if (arg <= f.x[0])
            return f.y[0];
        if (arg >= f.x[n - 1])
            return f.y[n - 1];
        const std::size_t i = segmentOf(f, arg);
        return f.y[i] + f.slope[i] * (arg - f.x[i]);
    }
    case 'D': {
        const auto it = std::lower_bound(f.x.begin(), f.x.end(), arg);
        return it == f.x.end() ? f.y[n - 1] : f.y[static_cast<std::size_t>(it - f.x.begin())];
    }
    default: {
        const auto k = static_cast<std::int64_t>(arg);
        if (k < 1 || k > static_cast<std::int64_t>(n)) {
            throw RunError(0, "аргумент " + std::to_string(k) + " списочной функции '" + f.name +
                                  "' вне 1.." + std::to_string(n));
        }
        return f.y[static_cast<std::size_t>(k - 1)];
    }
    }
}

std::int64_t Engine::variableValue(std::int32_t index, Xact *x)
{
    const Variable &v = model_.variables.items[static_cast<std::size_t>(index)];
    if (++variableDepth_ > 50) {
        variableDepth_ = 0;
        throw RunError(0, "переменная '" + v.name + "' вычисляется через саму себя");
    }
    const std::size_t base = evalStack_.size();
    for (const ExprNode &node : v.code) {
        if (node.op == ExprNode::Op::Push) {
            const std::int64_t pushed = value(node.operand, x);
            evalStack_.push_back(pushed);
            continue;
        }
        if (node.op == ExprNode::Op::Neg) {
            evalStack_.back() = -evalStack_.back();
            continue;
        }
        const std::int64_t rhs = evalStack_.back();
        evalStack_.pop_back();
        std::int64_t &lhs = evalStack_.back();
        bool overflow = false;
        switch (node.op) {
        case ExprNode::Op::Add:
            overflow = addOverflows(lhs, rhs, lhs);
            break;
        case ExprNode::Op::Sub:
            overflow = subOverflows(lhs, rhs, lhs);
            break;
        case ExprNode::Op::Mul:
            overflow = mulOverflows(lhs, rhs, lhs);
            break;
        case ExprNode::Op::Div:
        case ExprNode::Op::Mod:
            if (rhs == 0) {
                evalStack_.resize(base);
                variableDepth_ = 0;
                throw RunError(0, "деление на ноль в переменной '" + v.name + "'");
            }
            if (lhs == std::numeric_limits<std::int64_t>::min() && rhs == -1)
                overflow = true;
            else
                lhs = node.op == ExprNode::Op::Div ? lhs / rhs : lhs % rhs;
            break;
        default:
            break;
        }
        if (overflow) {
            evalStack_.resize(base);
            variableDepth_ = 0;
            throw RunError(0, "переполнение при вычислении переменной '" + v.name + "'");
        }
    }
    const std::int64_t result = evalStack_.back();
    evalStack_.resize(base);
    --variableDepth_;
    return result;
}

std::int64_t Engine::attribute(Family family, std::int32_t index, Xact *x)
{
    const Span s = span();
    const auto i = static_cast<std::size_t>(index);
    auto needXact = [&]() {
        if (!x)
            throw RunError(0, std::string("атрибут ") + familyName(family) +
                                  " здесь недоступен: нет транзакции");
    };
    switch (family) {
    case Family::AC1:
        return clock_;
    case Family::C1:
        return clock_ - startTime_;
    case Family::M1:
        needXact();
        return clock_ - x->mark;
    case Family::XN1:
        needXact();
        return x->number;
    case Family::PR:
        needXact();
        return x->priority;
    case Family::MP:
        return clock_ - parameter(x, index);
    case Family::P:
        return parameter(x, index);
    case Family::RN:
        return streams_[i].nextPerMille();
    case Family::FN:
        return truncateToInteger(functionValue(index, x));
    case Family::V:
        return variableValue(index, x);
    case Family::X:
        return model_.savevalues.items[i].value;
    case Family::Q:
        return model_.queues.items[i].contents;
    case Family::QA:
        return truncateToInteger(queueAverageContents(model_.queues.items[i], s));
    case Family::QC:
        return model_.queues.items[i].entries;
    case Family::QM:
        return model_.queues.items[i].max;
    case Family::QT:
        return truncateToInteger(queueAverageTime(model_.queues.items[i], s));
    case Family::QX:
        return truncateToInteger(queueAverageNonzeroTime(model_.queues.items[i], s));
    case Family::QZ:
        return model_.queues.items[i].zeroEntries;
    case Family::F:
        return model_.facilities.items[i].owner != 0 ? 1 : 0;
    case Family::FC:
        return model_.facilities.items[i].entries;
    case Family::FR:
        return truncateToInteger(1000.0 * facilityUtilization(model_.facilities.items[i], s));
    case Family::FT:
        return truncateToInteger(facilityAverageTime(model_.facilities.items[i], s));
    case Family::S:
        return model_.storages.items[i].used;
    case Family::SA:
        return truncateToInteger(storageAverageContents(model_.storages.items[i], s));
    case Family::SC:
        return model_.storages.items[i].entries;
    case Family::SE:
        return model_.storages.items[i].used == 0 ? 1 : 0;
    case Family::SF:
        return model_.storages.items[i].used >= model_.storages.items[i].capacity ? 1 : 0;
    case Family::SM:
        return model_.storages.items[i].max;
    case Family::SR:
        return truncateToInteger(1000.0 * storageUtilization(model_.storages.items[i], s));
    case Family::ST:
        return truncateToInteger(storageAverageTime(model_.storages.items[i], s));
    case Family::SV:
        return 1;
    case Family::R:
        return model_.storages.items[i].capacity - model_.storages.items[i].used;
    case Family::N:
        return model_.blocks[i].entries;
    case Family::W:
        return model_.blocks[i].current;
    case Family::TB:
        return truncateToInteger(tableMean(model_.tables.items[i]));
    case Family::TC:
        return model_.tables.items[i].entries;
    case Family::TD:
        return truncateToInteger(tableStandardDeviation(model_.tables.items[i]));
    }
    return 0;
}

} // namespace gpss
