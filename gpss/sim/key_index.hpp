#pragma once
// Transactions ordered by a key, later arrivals after their equals: what a user chain in parameter
// order needs to find a newcomer's place. Kept as a row of short sorted runs, so a place is found by
// two binary searches over memory that lies together and taken by moving a few entries, where a
// tree would chase a pointer per level.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace gpss {

struct Xact;

class KeyIndex
{
public:
    void clear() { runs_.clear(); }

    // The first member whose key is above key; nullptr when there is none.
    Xact *firstAbove(std::int64_t key) const
    {
        const auto run = runAbove(key);
        if (run == runs_.end())
            return nullptr;
        return std::upper_bound(run->begin(), run->end(), key, keyBelow)->xact;
    }

    // x goes behind its equals (upper) or before them (lower).
    void insertUpper(std::int64_t key, Xact *x)
    {
        auto run = runAbove(key);
        if (run == runs_.end()) {
            if (runs_.empty())
                runs_.emplace_back();
            run = std::prev(runs_.end());
        }
        insertInto(run, std::upper_bound(run->begin(), run->end(), key, keyBelow), key, x);
    }
    void insertLower(std::int64_t key, Xact *x)
    {
        auto run = std::lower_bound(runs_.begin(), runs_.end(), key,
                                    [](const Run &r, std::int64_t k) { return r.back().key < k; });
        if (run == runs_.end()) {
            if (runs_.empty())
                runs_.emplace_back();
            run = std::prev(runs_.end());
        }
        insertInto(run, std::lower_bound(run->begin(), run->end(), key, entryBelow), key, x);
    }

    // Takes x (held under key) out. `first` and `last`: x is the first or last of all, found at once.
    void erase(std::int64_t key, const Xact *x, bool first, bool last)
    {
        if (first) {
            eraseAt(runs_.begin(), runs_.front().begin());
            return;
        }
        if (last) {
            eraseAt(std::prev(runs_.end()), std::prev(runs_.back().end()));
            return;
        }
        auto run = std::lower_bound(runs_.begin(), runs_.end(), key,
                                    [](const Run &r, std::int64_t k) { return r.back().key < k; });
        for (; run != runs_.end(); ++run) {
            for (auto e = std::lower_bound(run->begin(), run->end(), key, entryBelow); e != run->end(); ++e) {
                if (e->xact == x) {
                    eraseAt(run, e);
                    return;
                }
            }
        }
    }

private:
    struct Entry
    {
        std::int64_t key;
        Xact *xact;
    };
    using Run = std::vector<Entry>; // never empty while in runs_, except the one being filled
    static constexpr std::size_t kRun = 256;

    static bool keyBelow(std::int64_t k, const Entry &e) { return k < e.key; }
    static bool entryBelow(const Entry &e, std::int64_t k) { return e.key < k; }

    // The first run whose last key is above key.
    std::vector<Run>::const_iterator runAbove(std::int64_t key) const
    {
        return std::upper_bound(runs_.begin(), runs_.end(), key,
                                [](std::int64_t k, const Run &r) { return k < r.back().key; });
    }
    std::vector<Run>::iterator runAbove(std::int64_t key)
    {
        return std::upper_bound(runs_.begin(), runs_.end(), key,
                                [](std::int64_t k, const Run &r) { return k < r.back().key; });
    }

    void insertInto(std::vector<Run>::iterator run, Run::iterator at, std::int64_t key, Xact *x)
    {
        run->insert(at, Entry{key, x});
        if (run->size() < 2 * kRun)
            return;
        // A full run splits in two halves.
        Run back(run->begin() + kRun, run->end());
        run->resize(kRun);
        runs_.insert(std::next(run), std::move(back));
    }

    void eraseAt(std::vector<Run>::iterator run, Run::iterator e)
    {
        run->erase(e);
        if (run->empty())
            runs_.erase(run);
    }

    std::vector<Run> runs_;
};

} // namespace gpss
