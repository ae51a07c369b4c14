#pragma once
// The simulation engine: moves transactions through the compiled blocks.
//
// Chains: the future events chain (FEC, future_chain.hpp) orders transactions by (time, order of
// entry); the current events chain (CEC, ordered_chain.hpp) by priority, FIFO within a priority. A
// transaction refused by SEIZE or ENTER leaves the CEC for the delay chain of that facility or storage,
// keeping its place in CEC order, and comes back when the entity frees; one refused by TEST, GATE or TRANSFER
// BOTH/ALL is waiting on the CEC: it waits on its block's retry list while nothing its condition reads
// has changed (retry_lists.cpp), else it stays on the CEC and is retried at every scan. After a
// transaction moves, the scan starts over from the head of the CEC when someone was woken or is waiting,
// which gives the same order as rescanning everything.
#include "evaluation_depth.hpp"
#include "future_chain.hpp"
#include "hot_inline.hpp"
#include "model.hpp"
#include "ordered_chain.hpp"
#include "random_stream.hpp"
#include "run_observer.hpp"
#include "statistics.hpp"
#include "transaction.hpp"

#include <array>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace gpss {

// Thrown by Engine::start when its stop flag has been set.
struct Interrupted
{};

class Engine
{
public:
    using Progress = std::function<void(std::int64_t clock, std::int64_t terminationsLeft)>;
    // What a PRINT block asks to be written: entities of one class numbered low..high.
    struct PrintRequest
    {
        int line = 0;
        PrintClass what{};
        std::int64_t low = 0;
        std::int64_t high = 0;
    };
    using Printer = std::function<void(const PrintRequest &)>;

    explicit Engine(Model &model);

    // Called a few times a second while a START runs.
    void setProgress(Progress progress, std::chrono::milliseconds interval);

    // A flag that a signal handler may set: the run stops, throwing Interrupted, before the clock
    // next advances, so the state it leaves is a consistent one to report.
    void setStopFlag(const volatile std::sig_atomic_t *flag) { stop_ = flag; }
    // Where PRINT blocks send their requests; without one they write nothing.
    void setPrinter(Printer printer) { printer_ = std::move(printer); }
    // A session watching the run; without one (a batch run) the block loop has no hooks at all.
    void setObserver(RunObserver *observer) { observer_ = observer; }
    // Off: every refused TEST, GATE or TRANSFER BOTH/ALL stays on the CEC and is retried at every scan
    // (the plain loop, kept for the tests to compare with). Set before the first START.
    void setRetryLists(bool on) { retryListsOn_ = on; }

    // Runs until the termination count is used up. Throws RunError.
    void start(std::int64_t terminationCount);
    void reset();
    void clear();
    void setStorageCapacity(std::int32_t storage, std::int64_t capacity);
    void setInitial(std::int32_t savevalue, std::int64_t value);
    void setSeeds(const std::vector<std::int64_t> &seeds);
    void setLogicInitial(std::int32_t logic, bool set);
    void setMatrixInitial(std::int32_t matrix, std::int64_t row, std::int64_t column, std::int64_t value);

    const Model &model() const { return model_; }
    Span span() const { return {clock_, startTime_}; }
    std::int64_t liveTransactions() const { return pool_.alive(); }
    std::int64_t blockEntries() const { return events_; }
    int parameterCount() const { return pool_.parameterCount(); }
    std::int64_t terminationsLeft() const { return terminationsLeft_; }
    // A standard numerical attribute read outside any transaction (a watched series). Throws RunError.
    // A watched run reads its series at every clock value: the usual counts are read here directly.
    std::int64_t attributeNow(Family family, std::int32_t index)
    {
        return isCountAttribute(family) ? countAttribute(family, static_cast<std::size_t>(index))
                                        : attribute(family, index, nullptr);
    }
    // The CEC as GPSS shows it: transactions on delay chains included, in CEC order.
    std::vector<const Xact *> currentChain() const;
    std::vector<const Xact *> futureChain() const;

private:
    // The run loop, once plain and once with the observer's hooks (Observed).
    template <bool Observed> void run();
    // Scan phase; true when the termination count ran out.
    template <bool Observed> bool scan();
    void advanceClock();
    template <bool Observed> void move(Xact *x);
    void prime();
    void scheduleCreation(std::int32_t block, bool first);
    void leaveGenerate(std::int32_t block);

    // Block bookkeeping: x leaves its block and enters block b.
    GPSS_HOT void transit(Xact *x, std::int32_t b)
    {
        const std::int32_t fromIndex = x->current;
        Block &from = blocks_[fromIndex];
        --from.current;
        Block &to = blocks_[b];
        ++to.entries;
        ++to.current;
        x->current = b;
        if (++events_ >= nextCheck_)
            periodicCheck();
        // No transaction enters a GENERATE block through here, so to's hooks are all about entering,
        // and hooks that are only kHookGenerate mean x leaves a GENERATE: its next creation is due.
        const std::uint8_t hooks = from.hooks | to.hooks;
        if (hooks != 0) [[unlikely]] {
            if (hooks == kHookGenerate)
                scheduleCreation(fromIndex, false);
            else
                transitHooks(x, fromIndex, b);
        }
    }
    void transitHooks(Xact *x, std::int32_t from, std::int32_t to);
    void periodicCheck();

    // Chains.
    void cecInsert(Xact *x);
    void cecRemove(Xact *x);
    void refuseOnCec(Xact *x);
    void toFuture(Xact *x, std::int64_t time);
    template <typename Entity> void delayInsert(Entity &e, Xact *x);
    template <typename Entity> void delayRemove(Entity &e, Xact *x);
    void wakeFacility(Facility &f);
    void wakeStorage(Storage &s);
    void destroy(Xact *x);

    // Retry lists (retry_lists.cpp): a refused TEST, GATE or TRANSFER BOTH/ALL whose condition reads
    // only known entities, its own transaction and the clock waits off the CEC on its block's list,
    // with the state of what it reads as it was refused. When that state differs, the list goes back
    // to the CEC at the places its members held: nothing else could make them pass.
    struct RetrySource
    {
        enum class Kind : std::uint8_t
        {
            Clock,
            Facility,
            Storage,
            Queue,
            Savevalue,
            Logic,
            UserChain,
            Table,
            Matrix,
            Block
        };
        Kind kind{};
        std::int32_t index = 0;
        bool operator==(const RetrySource &) const = default;
    };
    struct RetryList
    {
        OrderedChain waiting;
        std::vector<RetrySource> reads;
        std::vector<std::int64_t> seen; // the state of `reads` its waiters were refused in
        bool readsClock = false;
    };
    void planRetryLists();
    static void addRead(std::vector<RetrySource> &reads, RetrySource::Kind kind, std::int32_t index);
    bool addOperandReads(const Operand &op, std::vector<RetrySource> &reads, int depth) const;
    bool addEntryReads(std::int32_t block, std::vector<RetrySource> &reads, int depth) const;
    template <typename Visit> void visitState(const RetryList &r, Visit visit) const;
    void readState(const RetryList &r, std::vector<std::int64_t> &out) const;
    // The usual list reads one savevalue or logic switch: compared inline, as the scan asks after
    // every move while anyone waits.
    bool stateChanged(const RetryList &r) const
    {
        if (r.reads.size() == 1) [[likely]] {
            const auto i = static_cast<std::size_t>(r.reads.front().index);
            if (r.reads.front().kind == RetrySource::Kind::Savevalue)
                return model_.savevalues.items[i].value != r.seen.front();
            if (r.reads.front().kind == RetrySource::Kind::Logic)
                return std::int64_t{model_.logics.items[i].set} != r.seen.front();
        }
        return stateChangedSlow(r);
    }
    bool stateChangedSlow(const RetryList &r) const;
    bool waitersDue() const
    {
        for (const std::int32_t list : waitingLists_) {
            if (stateChanged(retryLists_[static_cast<std::size_t>(list)]))
                return true;
        }
        return false;
    }
    void park(Xact *x, std::int32_t list);
    bool wakeChanged();
    void wakeList(RetryList &r);
    void unpark(Xact *x);
    Xact *nextAfterWake(const Xact *x, Xact *after) const;

    // Values.
    std::int64_t value(const Operand &op, Xact *x)
    {
        if (op.kind == Operand::Kind::Constant)
            return op.value;
        return op.kind == Operand::Kind::None ? 0 : attribute(op.family, op.index, x);
    }
    std::int64_t attribute(Family family, std::int32_t index, Xact *x);
    // The attributes that are one count of an entity: Q, S and X (attribute() reads them here too).
    static bool isCountAttribute(Family family)
    {
        return family == Family::Q || family == Family::S || family == Family::X;
    }
    std::int64_t countAttribute(Family family, std::size_t i) const
    {
        switch (family) {
        case Family::Q:
            return model_.queues.items[i].contents;
        case Family::S:
            return model_.storages.items[i].used;
        default: // Family::X
            return model_.savevalues.items[i].value;
        }
    }
    double functionValue(std::int32_t index, Xact *x);
    double generalFunctionValue(const Function &f, Xact *x);
    std::int64_t variableValue(std::int32_t index, Xact *x);
    std::int64_t &parameter(Xact *x, std::int64_t number);
    std::int64_t drawTime(const Block &b, Xact *x);
    GPSS_COLD std::int64_t computedTerminations(const Operand &op, Xact *x); // TERMINATE's A, not written
    bool relationHolds(Relation r, std::int64_t a, std::int64_t b) const;
    bool gateOpen(GateCondition c, std::int32_t entity) const;
    std::int32_t conditionEntity(GateCondition c, const Block &b, Xact *x);
    bool canEnter(Xact *x, std::int32_t b);
    std::int32_t locationToBlock(std::int64_t location) const;

    // Entities of a block: resolved when compiled, or numbered by an SNA at run time.
    std::int32_t facilityOf(const Block &b, Xact *x)
    {
        return b.entity.index >= 0 ? b.entity.index : facilityAt(b, x);
    }
    std::int32_t queueOf(const Block &b, Xact *x)
    {
        return b.entity.index >= 0 ? b.entity.index : queueAt(b, x);
    }
    std::int32_t storageOf(const Block &b, Xact *x)
    {
        return b.entity.index >= 0 ? b.entity.index : storageAt(b, x);
    }
    std::int32_t savevalueOf(const Block &b, Xact *x)
    {
        return b.entity.index >= 0 ? b.entity.index : savevalueAt(b, x);
    }
    std::int32_t tableOf(const Block &b, Xact *x)
    {
        return b.entity.index >= 0 ? b.entity.index : tableAt(b, x);
    }
    std::int32_t facilityAt(const Block &b, Xact *x);
    std::int32_t queueAt(const Block &b, Xact *x);
    std::int32_t storageAt(const Block &b, Xact *x);
    std::int32_t savevalueAt(const Block &b, Xact *x);
    std::int32_t tableAt(const Block &b, Xact *x);
    std::int64_t entityNumber(const EntityRef &ref, Xact *x);

    // Block actions off the fast path.
    void doAssign(const Block &b, Xact *x);
    void doQueue(std::int32_t q, std::int64_t units, Xact *x);
    void doDepart(std::int32_t q, std::int64_t units, Xact *x);
    void doTabulate(std::int32_t t, const Block &b, Xact *x);
    void doSavevalue(const Block &b, Xact *x);
    void doCount(const Block &b, Xact *x);
    void doSelect(const Block &b, std::int32_t index, Xact *x);
    std::int64_t entityAttribute(Family f, std::int64_t n, Xact *x);
    bool entityCondition(GateCondition c, std::int64_t n);
    void entityRange(const Block &b, Xact *x, std::int64_t &low, std::int64_t &high, const char *block);
    bool doTransfer(const Block &b, std::int32_t index, Xact *x); // false when refused
    void updateStorage(Storage &s, std::int64_t delta);
    // User chains and logic switches.
    void doLogic(const Block &b, Xact *x);
    bool doLink(const Block &b, std::int32_t index, Xact *x); // false when the transaction was linked
    void doUnlink(const Block &b, std::int32_t index, Xact *x);
    std::int32_t userChainOf(const Block &b, Xact *x)
    {
        return b.entity.index >= 0 ? b.entity.index
                                   : model_.userChains.findOrAdd(entityNumber(b.entity, x), {});
    }
    void updateUserChain(UserChain &u, std::int64_t delta);
    // Matrices, QTABLE, FVARIABLE, BVARIABLE, FUNCTION E and M (blocks_matrices.cpp).
    void doMsavevalue(const Block &b, Xact *x);
    std::int64_t &matrixCell(Matrix &m, std::int64_t row, std::int64_t column);
    std::int64_t matrixElement(std::int32_t element, Xact *x);
    std::int64_t realVariableValue(const Variable &v, Xact *x);
    std::int64_t booleanVariableValue(std::int32_t index, Xact *x);
    double attributeFunctionValue(const Function &f, double arg, Xact *x);
    void tabulateResidence(const Queue &q, std::int64_t time, std::int64_t units);
    void enterTable(Table &t, std::int64_t v, std::int64_t weight);
    void clearMatrices();
    // Facilities taken away and given back: PREEMPT, RETURN, availability (blocks_facilities.cpp).
    bool doPreempt(const Block &b, std::int32_t index, Xact *x); // false when the transaction waits
    bool preemptRefused(const Facility &f, const Block &b, const Xact *x) const;
    void giveUpClaim(Facility &f, Xact *x, const char *block); // RELEASE/RETURN by a non-owner
    void passFacilityOn(Facility &f);                          // after the owner has left
    void handOver(Facility &f);
    void wakeOutrankingPreemptor(Facility &f, const Xact *owner);
    void interruptOwner(Facility &f, Xact *owner, const Block &b, Xact *x);
    void takeOffChains(Xact *x);
    void forgetPreemptions(Xact *x);
    [[noreturn]] void refuseToDestroyOwner(const Xact *x, const char *block) const;
    void doFacilityAvailability(const Block &b, Xact *x);
    void doStorageAvailability(const Block &b, Xact *x);
    Xact *liveOwner(const Facility &f) const;
    static void updateClosed(Facility &f)
    {
        f.closed = !f.available || f.pending.head || !f.interrupted.empty();
    }
    // Assembly sets (blocks_assembly.cpp): SPLIT, ASSEMBLE, GATHER, MATCH, GATE M/NM, PRINT.
    void doSplit(const Block &b, std::int32_t index, Xact *x);
    bool doAssemble(const Block &b, std::int32_t index, Xact *x); // false when x waits or is destroyed
    bool doGather(const Block &b, std::int32_t index, Xact *x);   // false when x waits
    bool doMatch(const Block &b, std::int32_t index, Xact *x);    // false when x waits
    bool matchWaiting(std::int32_t matchBlock, const Xact *x) const;
    void waitInAssembly(std::int32_t block, Xact *x);
    void releaseFromAssembly(Xact *w, std::int32_t next);
    std::int64_t assemblyCount(const Block &b, Xact *x, const char *block);
    void doPrint(const Block &b, Xact *x);
    // MB: members of each assembly set by block, for the blocks MB has asked about.
    bool memberInBlock(std::int32_t block, const Xact *x);
    void countMember(std::int32_t block, const Xact *x, std::int64_t delta);
    struct BlockSetHash
    {
        std::size_t operator()(const std::pair<std::int32_t, std::int64_t> &k) const
        {
            return std::hash<std::int64_t>()(k.second * 1000003 + k.first);
        }
    };
    std::unordered_map<std::pair<std::int32_t, std::int64_t>, std::int64_t, BlockSetHash> blockMembers_;

    // Members of assembly sets waiting at ASSEMBLE, GATHER or MATCH, by (block, assembly set), in
    // arrival order; `remaining` counts the arrivals an ASSEMBLE or GATHER still waits for.
    struct AssemblyWait
    {
        std::int64_t remaining = 0;
        ChainEnds members;
    };
    std::map<std::pair<std::int32_t, std::int64_t>, AssemblyWait> assemblyWaits_;
    Printer printer_;
    RunObserver *observer_ = nullptr;

    Model &model_;
    Block *blocks_; // model_.blocks, which never changes size while running
    XactPool pool_;
    std::vector<QueueMembership> memberships_;
    std::int32_t freeMembership_ = -1;
    FutureChain fec_;
    OrderedChain cec_;
    std::int64_t cecBlocked_ = 0; // refused and waiting: on the CEC or on a retry list
    bool restart_ = false;
    std::vector<std::int32_t> retryListOf_; // by block: -1 for one retried at every scan
    std::vector<RetryList> retryLists_;
    std::vector<std::int32_t> waitingLists_; // the retry lists with waiters
    std::int32_t clockLists_ = 0;            // those of them that read the clock
    bool checkAtScan_ = false;               // control statements may have changed what they read
    std::vector<std::int64_t> stateScratch_;
    bool retryListsOn_ = true;
    bool parking_ = false; // retry lists in use in this run: on, and no observer to see every attempt
    bool woke_ = false;    // a retry list went back to the CEC during the present move
    std::array<RandomStream, kRandomStreams> streams_;

    std::int64_t clock_ = 0;
    std::int64_t startTime_ = 0;
    std::int64_t terminationsLeft_ = 0;
    std::int64_t xactNumbers_ = 0;
    std::uint64_t cecSeq_ = 0;
    bool primed_ = false;
    int evaluationDepth_ = 0; // levels of functions, variables and matrix elements being computed

    std::uint64_t events_ = 0;
    std::uint64_t nextCheck_ = 4096;
    std::uint64_t eventsAtClock_ = 0;
    const volatile std::sig_atomic_t *stop_ = nullptr;
    Progress progress_;
    std::chrono::milliseconds progressInterval_{250};
    std::chrono::steady_clock::time_point nextProgress_{};
};

// Block entries allowed at one clock time before the run is stopped as an endless loop.
constexpr std::uint64_t kMaxEntriesPerInstant = 200'000'000;

} // namespace gpss
