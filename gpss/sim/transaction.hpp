#pragma once
// Transactions and the pool they live in: fixed addresses (chunks), a free list, no allocation
// once the pool has grown to the model's size.
#include "diagnostic.hpp"
#include "hot_inline.hpp"
#include "model.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace gpss {

enum class XactPlace : std::uint8_t
{
    Free,
    Future,
    Current,
    FacilityDelay,
    StorageDelay,
    UserChain,
    FacilityPending, // PREEMPT in interrupt mode waiting while the facility is preempted
    Preempted,       // held in its ADVANCE off the FEC, the remaining time in `time`
    Assembly,        // waiting at ASSEMBLE, GATHER or MATCH for others of its assembly set
    Retry            // refused on the CEC, waiting on a retry list until what it reads changes
};

struct Xact
{
    // What the blocks of a plain model touch at every entry comes first.
    Xact *prev = nullptr; // links on the CEC or a delay chain; next also links the free list
    Xact *next = nullptr;
    std::int64_t number = 0;
    std::int64_t time = 0; // block departure time while on the FEC; remaining time while preempted
    std::int64_t mark = 0;
    std::uint64_t seq = 0; // order among equal priorities on the CEC
    std::int64_t *params = nullptr;
    std::int32_t priority = 0;
    std::int32_t current = -1; // block index it is in; -1 before it enters the model
    std::int32_t nextBlock = 0;
    std::int32_t queue = -1; // the queue it is in, held here without a list node (the usual case)
    std::int64_t queueSince = 0;
    std::int64_t queueUnits = 0;
    std::int32_t queues = -1; // first QueueMembership for any further queues
    XactPlace place = XactPlace::Free;
    bool blocked = false;          // refused while on the CEC or a retry list
    bool delayed = false;          // refused by a block since it last passed a TRANSFER SIM
    std::uint32_t owned = 0;       // facilities it owns; while any, it may not leave the model
    std::uint32_t preemptions = 0; // interrupt chains it is on; while any, it is kept off the FEC

    // The rest belongs to blocks that pay for it when used.
    std::int32_t delayChain = -1; // facility or storage whose delay or pending chain holds it
    std::int32_t userChain = -1;  // user chain that holds it
    std::int64_t enterUnits = 0;  // ENTER units it waits for on a storage delay chain
    std::int64_t linkKey = 0;     // its LINK parameter value on a user chain in parameter order
    std::uint64_t fecOrder = 0;   // order of its entry on the FEC; 0 while not on it
    std::int64_t assembly = 0;    // assembly set: the number of the transaction its line began with
};

// Which queues a transaction is in, for ENTRIES(0): it counts when DEPART comes at the QUEUE time.
struct QueueMembership
{
    std::int32_t queue = 0;
    std::int32_t next = -1;
    std::int64_t since = 0;
    std::int64_t units = 0;
};

class XactPool
{
public:
    // Before the first allocation: the slots are sized by it.
    void setParameterCount(int count) { parameterCount_ = count; }
    int parameterCount() const { return parameterCount_; }
    std::int64_t alive() const { return alive_; }

    Xact *allocate()
    {
        if (alive_ >= kMaxTransactions)
            throw RunError(0, "превышен предел числа транзакций (" + std::to_string(kMaxTransactions) + ")");
        if (!free_)
            grow();
        Xact *x = free_;
        free_ = x->next;
        reset(*x);
        for (int i = 0; i < parameterCount_; ++i)
            x->params[i] = 0;
        ++alive_;
        return x;
    }

    void release(Xact *x)
    {
        x->place = XactPlace::Free;
        x->next = free_;
        free_ = x;
        --alive_;
    }

    // Calls f for every transaction alive (a cold path: MB looks through them all).
    template <typename F> void forEachAlive(F f) const
    {
        for (const auto &chunk : chunks_) {
            for (int i = 0; i < kChunk; ++i) {
                const Xact &x = slot(chunk.get(), i);
                if (x.place != XactPlace::Free)
                    f(x);
            }
        }
    }

    // Every transaction back to the free list (CLEAR).
    void releaseAll()
    {
        free_ = nullptr;
        for (auto it = chunks_.rbegin(); it != chunks_.rend(); ++it) {
            for (int i = kChunk - 1; i >= 0; --i) {
                Xact &x = slot(it->get(), i);
                x.place = XactPlace::Free;
                x.next = free_;
                free_ = &x;
            }
        }
        alive_ = 0;
    }

private:
    static constexpr int kChunk = 4096;

    // A fresh transaction, field by field: a whole-object assignment becomes a string store whose
    // start-up costs more than the stores themselves, once per creation.
    static void reset(Xact &x)
    {
        static_assert(sizeof(Xact) == 144, "a new field of Xact needs its fresh value here");
        x.prev = x.next = nullptr;
        x.number = x.time = x.mark = 0;
        x.seq = 0;
        x.priority = 0;
        x.current = -1;
        x.nextBlock = 0;
        x.queue = -1;
        x.queueSince = x.queueUnits = 0;
        x.queues = -1;
        x.place = XactPlace::Free;
        x.blocked = x.delayed = false;
        x.owned = x.preemptions = 0;
        x.delayChain = x.userChain = -1;
        x.enterUnits = x.linkKey = 0;
        x.fecOrder = 0;
        x.assembly = 0;
    }

    // A transaction and its parameters share one slot, the parameters right after it: a block that
    // reads a parameter (SEIZE P1) finds it in a cache line the transaction's own use brought in.
    // The pool is laid out at its first growth; the parameter count may not change after that.
    std::size_t slotSize() const
    {
        return sizeof(Xact) + sizeof(std::int64_t) * static_cast<std::size_t>(parameterCount_ + 1);
    }
    Xact &slot(std::byte *chunk, int i) const
    {
        return *std::launder(reinterpret_cast<Xact *>(chunk + static_cast<std::size_t>(i) * slotSize()));
    }

    GPSS_COLD void grow()
    {
        static_assert(std::is_trivially_destructible_v<Xact> && sizeof(Xact) % alignof(std::int64_t) == 0 &&
                      alignof(Xact) <= alignof(std::int64_t));
        chunks_.push_back(std::make_unique<std::byte[]>(static_cast<std::size_t>(kChunk) * slotSize()));
        std::byte *chunk = chunks_.back().get();
        for (int i = kChunk - 1; i >= 0; --i) {
            std::byte *place = chunk + static_cast<std::size_t>(i) * slotSize();
            Xact *x = new (place) Xact{};
            x->params = reinterpret_cast<std::int64_t *>(place + sizeof(Xact));
            x->next = free_;
            free_ = x;
        }
    }

    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    Xact *free_ = nullptr;
    std::int64_t alive_ = 0;
    int parameterCount_ = 0;
};

} // namespace gpss
