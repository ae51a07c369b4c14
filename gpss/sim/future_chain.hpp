#pragma once
// The future events chain: transactions waiting for a time, earliest first, in order of entry among
// equal times. A binary heap on (time, order of entry), sifted by hand: it is on the hot path.
//
// Removal from the middle (a preempted owner leaves its ADVANCE) marks the transaction's entry stale
// and leaves it in the heap; stale entries are dropped when they come to the top. So pushing and
// popping pay nothing for it, and removal needs no search: a transaction knows the order of its
// live entry (`fecOrder`), and an entry whose order differs is stale.
#include "hot_inline.hpp"
#include "transaction.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gpss {

class FutureChain
{
public:
    bool empty() const { return heap_.empty(); }
    std::size_t size() const { return heap_.size() - stale_; }
    // The departure time of the first; the chain must not be empty.
    std::int64_t nextTime() const { return heap_.front().time; }

    GPSS_HOT void push(Xact *x, std::int64_t time)
    {
        x->time = time;
        const Entry entry{time, ++order_, x};
        x->fecOrder = entry.order;
        std::size_t hole = heap_.size();
        heap_.push_back(entry);
        Entry *heap = heap_.data();
        while (hole > 0) {
            const std::size_t parent = (hole - 1) / 2;
            if (!before(entry, heap[parent]))
                break;
            heap[hole] = heap[parent];
            hole = parent;
        }
        heap[hole] = entry;
    }

    // Takes the first off; the chain must not be empty.
    GPSS_HOT Xact *pop()
    {
        Xact *top = heap_.front().xact;
        top->fecOrder = 0;
        popTop();
        if (stale_ != 0) [[unlikely]]
            dropStaleTop();
        return top;
    }

    // Takes x off, wherever it is; nothing when x is not on the chain.
    void remove(Xact *x)
    {
        if (x->fecOrder == 0)
            return;
        x->fecOrder = 0;
        ++stale_;
        dropStaleTop();
        // Stale entries may not outnumber the live ones: the heap is rebuilt without them.
        if (stale_ > 64 && stale_ * 2 > heap_.size()) {
            heap_.erase(std::remove_if(heap_.begin(), heap_.end(), [](const Entry &e) { return stale(e); }),
                        heap_.end());
            std::make_heap(heap_.begin(), heap_.end(),
                           [](const Entry &a, const Entry &b) { return before(b, a); });
            stale_ = 0;
        }
    }

    void clear()
    {
        heap_.clear();
        stale_ = 0;
    }

    // The transactions on the chain, first to depart first (a cold path: the report lists them).
    std::vector<const Xact *> inOrder() const
    {
        std::vector<Entry> live;
        for (const Entry &e : heap_) {
            if (!stale(e))
                live.push_back(e);
        }
        std::sort(live.begin(), live.end(), before);
        std::vector<const Xact *> out;
        for (const Entry &e : live)
            out.push_back(e.xact);
        return out;
    }

private:
    struct Entry
    {
        std::int64_t time;
        std::uint64_t order;
        Xact *xact;
    };

    static bool before(const Entry &a, const Entry &b)
    {
        return a.time < b.time || (a.time == b.time && a.order < b.order);
    }
    static bool stale(const Entry &e) { return e.xact->fecOrder != e.order; }

    GPSS_HOT void popTop()
    {
        Entry *heap = heap_.data();
        const Entry last = heap[heap_.size() - 1];
        heap_.pop_back();
        const std::size_t size = heap_.size();
        if (size == 0)
            return;
        std::size_t hole = 0;
        for (;;) {
            std::size_t child = 2 * hole + 1;
            if (child >= size)
                break;
            if (child + 1 < size && before(heap[child + 1], heap[child]))
                ++child;
            if (!before(heap[child], last))
                break;
            heap[hole] = heap[child];
            hole = child;
        }
        heap[hole] = last;
    }

    void dropStaleTop()
    {
        while (!heap_.empty() && stale(heap_.front())) {
            popTop();
            --stale_;
        }
    }

    std::vector<Entry> heap_;
    std::size_t stale_ = 0;
    std::uint64_t order_ = 0;
};

} // namespace gpss
