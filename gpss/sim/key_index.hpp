#pragma once
// Transactions ordered by a key, later arrivals after their equals: what a user chain in parameter
// order needs to find a newcomer's place. Kept as a row of short sorted runs with the last key of each
// beside them, so a place is found by two binary searches over memory that lies together and taken
// by moving a few entries, where a tree would chase a pointer per level.
//
// A run keeps free room at both ends of its buffer and moves the shorter side to make or close a
// gap, so taking the first or the last (UNLINK from either end) and adding before the first
// (decreasing keys) move nothing, and a place in the middle moves at most half a run.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace gpss {

struct Xact;

class KeyIndex
{
public:
    void clear()
    {
        runs_.clear();
        lastKeys_.clear();
    }

    bool empty() const { return runs_.empty(); }

    // The members on either side of a newcomer; nullptr at an end.
    struct Neighbours
    {
        Xact *before;
        Xact *after;
    };

    // x goes behind its equals. Returns its neighbours, read from the index, so that linking it
    // between them need not read either of them.
    Neighbours insertUpper(std::int64_t key, Xact *x)
    {
        const std::size_t r = static_cast<std::size_t>(
            std::upper_bound(lastKeys_.begin(), lastKeys_.end(), key) - lastKeys_.begin());
        if (r == runs_.size()) {
            Neighbours around{runs_.empty() ? nullptr : runs_.back().end()[-1].xact, nullptr};
            append(key, x);
            return around;
        }
        const Run &run = runs_[r];
        const Entry *at = std::upper_bound(run.begin(), run.end(), key,
                                           [](std::int64_t k, const Entry &e) { return k < e.key; });
        Neighbours around{nullptr, at->xact};
        if (at != run.begin())
            around.before = at[-1].xact;
        else if (r > 0)
            around.before = runs_[r - 1].end()[-1].xact;
        insertAt(r, static_cast<std::uint32_t>(at - run.begin()), key, x);
        return around;
    }

    // x goes before all others (its key is not above any).
    void insertFirst(std::int64_t key, Xact *x)
    {
        if (runs_.empty()) {
            append(key, x);
            return;
        }
        insertAt(0, 0, key, x);
    }

    // Takes x (held under key) out. `first` and `last`: x is the first or last of all, found at once.
    void erase(std::int64_t key, const Xact *x, bool first, bool last)
    {
        if (first) {
            eraseAt(0, 0);
            return;
        }
        if (last) {
            eraseAt(runs_.size() - 1, runs_.back().size() - 1);
            return;
        }
        // Among its equals, which may run on over several runs.
        auto r = static_cast<std::size_t>(std::lower_bound(lastKeys_.begin(), lastKeys_.end(), key) -
                                          lastKeys_.begin());
        for (; r < runs_.size(); ++r) {
            const Run &run = runs_[r];
            const Entry *e = std::lower_bound(run.begin(), run.end(), key,
                                              [](const Entry &en, std::int64_t k) { return en.key < k; });
            for (; e != run.end(); ++e) {
                if (e->xact == x) {
                    eraseAt(r, static_cast<std::uint32_t>(e - run.begin()));
                    return;
                }
            }
        }
    }

    // The member `k` places from the first (or from the last), when it lies in the first (last) run;
    // nullptr otherwise. Lets a walk from an end ask for members ahead of it.
    const Xact *nearFront(std::uint32_t k) const
    {
        return !runs_.empty() && k < runs_.front().size() ? runs_.front().begin()[k].xact : nullptr;
    }
    const Xact *nearBack(std::uint32_t k) const
    {
        return !runs_.empty() && k < runs_.back().size()
                   ? runs_.back().end()[-1 - static_cast<std::ptrdiff_t>(k)].xact
                   : nullptr;
    }

    // The members in order, for checks.
    std::vector<const Xact *> inOrder() const
    {
        std::vector<const Xact *> all;
        for (const Run &run : runs_) {
            for (const Entry *e = run.begin(); e != run.end(); ++e)
                all.push_back(e->xact);
        }
        return all;
    }

private:
    struct Entry
    {
        std::int64_t key;
        Xact *xact;
    };

    static constexpr std::uint32_t kRun = 64;            // a run splits in two halves of this size
    static constexpr std::uint32_t kCapacity = 2 * kRun; // and its buffer holds two halves

    // Live entries are buffer[lo, hi); never empty while in the row.
    struct Run
    {
        std::unique_ptr<Entry[]> buffer = std::make_unique<Entry[]>(kCapacity);
        std::uint32_t lo = kRun / 2;
        std::uint32_t hi = kRun / 2;

        Entry *begin() const { return buffer.get() + lo; }
        Entry *end() const { return buffer.get() + hi; }
        std::uint32_t size() const { return hi - lo; }
        std::int64_t lastKey() const { return buffer[hi - 1].key; }
    };

    void append(std::int64_t key, Xact *x)
    {
        if (runs_.empty() || runs_.back().hi == kCapacity) {
            runs_.emplace_back();
            lastKeys_.push_back(key);
        }
        insertAt(runs_.size() - 1, runs_.back().size(), key, x);
    }

    // x goes at place i of run r (0 = before its first), moving the entries on the nearer side.
    void insertAt(std::size_t r, std::uint32_t i, std::int64_t key, Xact *x)
    {
        Run &run = runs_[r];
        bool front = i < run.size() / 2;
        if (front ? run.lo == 0 : run.hi == kCapacity)
            recentre(run);
        if (front && run.lo == 0)
            front = false;
        else if (!front && run.hi == kCapacity)
            front = true;
        Entry *buffer = run.buffer.get();
        const std::uint32_t at = run.lo + i;
        if (front) {
            std::move(buffer + run.lo, buffer + at, buffer + run.lo - 1);
            --run.lo;
            buffer[at - 1] = Entry{key, x};
        } else {
            std::move_backward(buffer + at, buffer + run.hi, buffer + run.hi + 1);
            ++run.hi;
            buffer[at] = Entry{key, x};
        }
        lastKeys_[r] = run.lastKey();
        if (run.size() == kCapacity)
            split(r);
    }

    // A full run splits in two halves, each in the middle of its buffer.
    void split(std::size_t r)
    {
        Run back;
        Run &run = runs_[r];
        std::copy(run.buffer.get() + kRun, run.buffer.get() + kCapacity, back.buffer.get() + kRun / 2);
        back.hi = back.lo + kRun;
        run.hi = kRun;
        recentre(run);
        lastKeys_[r] = run.lastKey();
        lastKeys_.insert(lastKeys_.begin() + static_cast<std::ptrdiff_t>(r) + 1, back.lastKey());
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(r) + 1, std::move(back));
    }

    // A run that has reached an end of its buffer is moved to the middle, so that adding at that
    // end moves the run once for several additions, not once for each.
    static void recentre(Run &run)
    {
        const std::uint32_t size = run.size();
        const std::uint32_t lo = (kCapacity - size) / 2;
        if (lo == run.lo)
            return;
        Entry *buffer = run.buffer.get();
        if (lo < run.lo)
            std::move(buffer + run.lo, buffer + run.hi, buffer + lo);
        else
            std::move_backward(buffer + run.lo, buffer + run.hi, buffer + lo + size);
        run.lo = lo;
        run.hi = lo + size;
    }

    void eraseAt(std::size_t r, std::uint32_t i)
    {
        Run &run = runs_[r];
        Entry *buffer = run.buffer.get();
        const std::uint32_t at = run.lo + i;
        if (i < run.size() / 2) {
            std::move_backward(buffer + run.lo, buffer + at, buffer + at + 1);
            ++run.lo;
        } else {
            std::move(buffer + at + 1, buffer + run.hi, buffer + at);
            --run.hi;
        }
        if (run.size() == 0) {
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(r));
            lastKeys_.erase(lastKeys_.begin() + static_cast<std::ptrdiff_t>(r));
        } else {
            lastKeys_[r] = run.lastKey();
        }
    }

    std::vector<Run> runs_;
    std::vector<std::int64_t> lastKeys_; // the last key of each run, to find a run without visiting it
};

} // namespace gpss
