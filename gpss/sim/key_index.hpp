#pragma once
// Transactions ordered by a key, later arrivals after their equals: what a user chain in parameter
// order needs to find a newcomer's place. Kept as a row of short sorted runs with the last key of each
// beside them, so a place is found by two binary searches over memory that lies together and taken
// by moving a few entries, where a tree would chase a pointer per level.
#include <algorithm>
#include <cstdint>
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

    // x goes behind its equals; returns the member now after it, nullptr when it is the last.
    Xact *insertUpper(std::int64_t key, Xact *x)
    {
        std::size_t r = static_cast<std::size_t>(std::upper_bound(lastKeys_.begin(), lastKeys_.end(), key) -
                                                 lastKeys_.begin());
        if (r == runs_.size()) {
            append(key, x);
            return nullptr;
        }
        Run &run = runs_[r];
        const auto at = std::upper_bound(run.begin(), run.end(), key,
                                         [](std::int64_t k, const Entry &e) { return k < e.key; });
        Xact *following = at->xact;
        insertAt(r, at, key, x);
        return following;
    }

    // x goes before all others (its key is not above any).
    void insertFirst(std::int64_t key, Xact *x)
    {
        if (runs_.empty()) {
            append(key, x);
            return;
        }
        insertAt(0, runs_[0].begin(), key, x);
    }

    // Takes x (held under key) out. `first` and `last`: x is the first or last of all, found at once.
    void erase(std::int64_t key, const Xact *x, bool first, bool last)
    {
        if (first) {
            eraseAt(0, runs_.front().begin());
            return;
        }
        if (last) {
            eraseAt(runs_.size() - 1, std::prev(runs_.back().end()));
            return;
        }
        // Among its equals, which may run on over several runs.
        auto r = static_cast<std::size_t>(std::lower_bound(lastKeys_.begin(), lastKeys_.end(), key) -
                                          lastKeys_.begin());
        for (; r < runs_.size(); ++r) {
            Run &run = runs_[r];
            auto e = std::lower_bound(run.begin(), run.end(), key,
                                      [](const Entry &en, std::int64_t k) { return en.key < k; });
            for (; e != run.end(); ++e) {
                if (e->xact == x) {
                    eraseAt(r, e);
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
    using Run = std::vector<Entry>; // never empty
    static constexpr std::size_t kRun = 64;

    void append(std::int64_t key, Xact *x)
    {
        if (runs_.empty() || runs_.back().size() >= 2 * kRun) {
            runs_.emplace_back();
            lastKeys_.push_back(key);
        }
        runs_.back().push_back(Entry{key, x});
        lastKeys_.back() = key;
    }

    void insertAt(std::size_t r, Run::iterator at, std::int64_t key, Xact *x)
    {
        Run &run = runs_[r];
        run.insert(at, Entry{key, x});
        lastKeys_[r] = run.back().key;
        if (run.size() < 2 * kRun)
            return;
        // A full run splits in two halves.
        Run back(run.begin() + kRun, run.end());
        run.resize(kRun);
        lastKeys_[r] = run.back().key;
        lastKeys_.insert(lastKeys_.begin() + static_cast<std::ptrdiff_t>(r) + 1, back.back().key);
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(r) + 1, std::move(back));
    }

    void eraseAt(std::size_t r, Run::iterator e)
    {
        Run &run = runs_[r];
        run.erase(e);
        if (run.empty()) {
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(r));
            lastKeys_.erase(lastKeys_.begin() + static_cast<std::ptrdiff_t>(r));
        } else {
            lastKeys_[r] = run.back().key;
        }
    }

    std::vector<Run> runs_;
    std::vector<std::int64_t> lastKeys_; // the last key of each run, to find a run without visiting it
};

} // namespace gpss
