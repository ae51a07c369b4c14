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
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_ - stale_; }
    // The departure time of the first; the chain must not be empty.
    std::int64_t nextTime() const { return heap_[0].time; }

    GPSS_HOT void push(Xact *x, std::int64_t time)
    {
        x->time = time;
        const Entry entry{time, ++order_, x};
        x->fecOrder = entry.order;
        if (size_ == capacity_) [[unlikely]] {
            capacity_ = std::max<std::size_t>(64, 2 * size_);
            heap_.resize(capacity_);
        }
        siftUp(heap_.data(), size_++, entry);
    }

    // Takes the first off; the chain must not be empty.
    GPSS_HOT Xact *pop()
    {
        Xact *top = heap_[0].xact;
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
        if (stale_ > 64 && stale_ * 2 > size_) {
            const auto live = heap_.begin() + static_cast<std::ptrdiff_t>(size_);
            const auto end = std::remove_if(heap_.begin(), live, [](const Entry &e) { return stale(e); });
            std::make_heap(heap_.begin(), end, [](const Entry &a, const Entry &b) { return before(b, a); });
            size_ = static_cast<std::size_t>(end - heap_.begin());
            stale_ = 0;
        }
    }

    void clear()
    {
        size_ = 0;
        stale_ = 0;
    }

    // The transactions on the chain, first to depart first (a cold path: the report lists them).
    std::vector<const Xact *> inOrder() const
    {
        std::vector<Entry> live;
        for (std::size_t i = 0; i < size_; ++i) {
            if (!stale(heap_[i]))
                live.push_back(heap_[i]);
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

    // Without branches: in a large chain the outcome is a coin toss, which a branch predicts worst.
    static bool before(const Entry &a, const Entry &b)
    {
        return (a.time < b.time) | ((a.time == b.time) & (a.order < b.order));
    }
    static bool stale(const Entry &e) { return e.xact->fecOrder != e.order; }

    // Takes the first entry off. The hole it leaves goes down to a leaf along the earlier child,
    // chosen without a branch, and the last entry is sifted up from there (it belongs near the bottom,
    // being late): fewer comparisons than sifting the last entry down, and no unpredictable ones.
    GPSS_HOT void popTop()
    {
        Entry *heap = heap_.data();
        const std::size_t size = --size_;
        if (size == 0)
            return;
        const Entry last = heap[size];
        std::size_t hole = 0;
        std::size_t child = 1;
        while (child + 1 < size) {
            child += static_cast<std::size_t>(before(heap[child + 1], heap[child]));
            heap[hole] = heap[child];
            hole = child;
            child = 2 * hole + 1;
        }
        if (child < size) { // a last child without a sibling
            heap[hole] = heap[child];
            hole = child;
        }
        siftUp(heap, hole, last);
    }

    // Puts entry into the hole, or above it while it departs before the hole's parent.
    GPSS_HOT static void siftUp(Entry *heap, std::size_t hole, const Entry &entry)
    {
        while (hole > 0) {
            const std::size_t parent = (hole - 1) / 2;
            if (!before(entry, heap[parent]))
                break;
            heap[hole] = heap[parent];
            hole = parent;
        }
        heap[hole] = entry;
    }

    void dropStaleTop()
    {
        while (size_ != 0 && stale(heap_[0])) {
            popTop();
            --stale_;
        }
    }

    // Grown by doubling and never shrunk: the first size_ entries are the heap. The counts are kept
    // apart from the vector's own, which divide by the entry's 24 bytes.
    std::vector<Entry> heap_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t stale_ = 0;
    std::uint64_t order_ = 0;
};

} // namespace gpss
