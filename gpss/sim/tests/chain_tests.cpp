// The chains against a plain ordered multiset: long random sequences of insertions, removals from
// anywhere and takings from the front, with few distinct times and priorities so that ties are the
// rule, and transactions that come back to a chain after leaving it.
#include "future_chain.hpp"
#include "key_index.hpp"
#include "ordered_chain.hpp"
#include "user_chain.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

int failures = 0;

void fail(const std::string &test, const std::string &what)
{
    ++failures;
    std::printf("FAIL %s: %s\n", test.c_str(), what.c_str());
}

// What a run of random operations may do: how many transactions, how many operations, and how
// often an operation removes from the middle rather than inserts or takes the first.
struct Mix
{
    const char *name;
    int transactions;
    int operations;
    int removePercent;
    int keys; // distinct times, priorities or LINK keys
};

const std::vector<Mix> mixes = {
    {"few, many ties", 8, 20000, 20, 2},
    {"many, removal heavy", 300, 40000, 45, 5},
    {"many, rare removal", 300, 40000, 5, 50},
    {"thousands, wide keys", 3000, 30000, 10, 1000000},
};

// The FEC: the first by (time, order of entry), whatever was removed before it.
void futureChain(const Mix &mix)
{
    const std::string test = std::string("future chain, ") + mix.name;
    std::mt19937 random(12345);
    std::vector<gpss::Xact> xacts(static_cast<std::size_t>(mix.transactions));
    std::vector<bool> on(xacts.size(), false);
    std::set<std::tuple<std::int64_t, std::uint64_t, gpss::Xact *>> oracle;
    std::vector<std::uint64_t> orderOf(xacts.size(), 0);
    std::uint64_t pushes = 0;
    gpss::FutureChain chain;
    for (int op = 0; op < mix.operations && failures == 0; ++op) {
        const std::size_t i = random() % xacts.size();
        gpss::Xact *x = &xacts[i];
        const int roll = static_cast<int>(random() % 100);
        if (on[i] && roll < mix.removePercent) {
            chain.remove(x);
            oracle.erase({x->time, orderOf[i], x});
            on[i] = false;
        } else if (!on[i]) {
            const std::int64_t time = static_cast<std::int64_t>(random() % static_cast<unsigned>(mix.keys));
            chain.push(x, time);
            orderOf[i] = ++pushes;
            oracle.insert({time, pushes, x});
            on[i] = true;
        } else if (!oracle.empty()) {
            const auto first = *oracle.begin();
            oracle.erase(oracle.begin());
            const std::int64_t time = chain.nextTime();
            gpss::Xact *popped = chain.pop();
            if (popped != std::get<2>(first) || time != std::get<0>(first))
                fail(test, "operation " + std::to_string(op) + ": popped the wrong transaction");
            on[static_cast<std::size_t>(popped - xacts.data())] = false;
        }
        if (chain.size() != oracle.size() || chain.empty() != oracle.empty())
            fail(test, "operation " + std::to_string(op) + ": size " + std::to_string(chain.size()) +
                           ", not " + std::to_string(oracle.size()));
        else if (!oracle.empty() && chain.nextTime() != std::get<0>(*oracle.begin()))
            fail(test, "operation " + std::to_string(op) + ": next time " + std::to_string(chain.nextTime()) +
                           ", not " + std::to_string(std::get<0>(*oracle.begin())));
        if (op % 97 == 0) {
            std::vector<const gpss::Xact *> expected;
            for (const auto &e : oracle)
                expected.push_back(std::get<2>(e));
            if (chain.inOrder() != expected)
                fail(test, "operation " + std::to_string(op) + ": listed out of order");
        }
    }
    // Removing what is not on the chain changes nothing.
    for (std::size_t i = 0; i < xacts.size(); ++i) {
        if (!on[i])
            chain.remove(&xacts[i]);
    }
    if (chain.size() != oracle.size())
        fail(test, "removing a transaction not on the chain changed its size");
}

// The CEC and the delay chains: higher priority first, then lower seq. A transaction comes back with
// a new seq (from the FEC) or with its old one (woken from a delay chain).
void orderedChain(const Mix &mix)
{
    const std::string test = std::string("ordered chain, ") + mix.name;
    std::mt19937 random(54321);
    std::vector<gpss::Xact> xacts(static_cast<std::size_t>(mix.transactions));
    std::vector<bool> on(xacts.size(), false);
    std::set<std::tuple<std::int32_t, std::uint64_t, gpss::Xact *>> oracle; // (-priority, seq)
    std::uint64_t seq = 0;
    gpss::OrderedChain chain;
    for (int op = 0; op < mix.operations && failures == 0; ++op) {
        const std::size_t i = random() % xacts.size();
        gpss::Xact *x = &xacts[i];
        const int roll = static_cast<int>(random() % 100);
        if (on[i] && roll < mix.removePercent) {
            chain.remove(x);
            oracle.erase({-x->priority, x->seq, x});
            on[i] = false;
        } else if (!on[i]) {
            if (x->seq == 0 || roll % 3 != 0) {
                x->seq = ++seq;
                x->priority = static_cast<std::int32_t>(random() % static_cast<unsigned>(mix.keys)) - 1;
            }
            chain.insert(x);
            oracle.insert({-x->priority, x->seq, x});
            on[i] = true;
        } else if (!oracle.empty()) {
            gpss::Xact *first = chain.front();
            if (first != std::get<2>(*oracle.begin()))
                fail(test, "operation " + std::to_string(op) + ": wrong transaction first");
            chain.remove(first);
            oracle.erase(oracle.begin());
            on[static_cast<std::size_t>(first - xacts.data())] = false;
        }
        std::vector<gpss::Xact *> listed;
        for (gpss::Xact *y = chain.front(); y; y = gpss::OrderedChain::after(y))
            listed.push_back(y);
        std::vector<gpss::Xact *> expected;
        for (const auto &e : oracle)
            expected.push_back(std::get<2>(e));
        if (listed != expected || chain.back() != (expected.empty() ? nullptr : expected.back()))
            fail(test, "operation " + std::to_string(op) + ": chain out of order");
    }
}

// A user chain: in parameter order (ascending key, FIFO among equals), at the tail (FIFO) or at the
// head (LIFO), taken from either end or from the middle.
void userChain(const Mix &mix, bool mixed)
{
    const std::string test = std::string("user chain, ") +
                             (mixed ? "FIFO, LIFO and parameter order, " : "parameter order, ") + mix.name;
    std::mt19937 random(777);
    std::vector<gpss::Xact> xacts(static_cast<std::size_t>(mix.transactions));
    std::vector<bool> on(xacts.size(), false);
    std::vector<gpss::Xact *> oracle; // the chain's order, kept by walking it as LINK describes
    gpss::UserChainLinks chain;
    for (int op = 0; op < mix.operations && failures == 0; ++op) {
        const std::size_t i = random() % xacts.size();
        gpss::Xact *x = &xacts[i];
        const int roll = static_cast<int>(random() % 100);
        if (on[i] && roll < mix.removePercent) {
            chain.remove(x);
            oracle.erase(std::find(oracle.begin(), oracle.end(), x));
            on[i] = false;
        } else if (!on[i]) {
            const std::int64_t key =
                static_cast<std::int64_t>(random() % static_cast<unsigned>(mix.keys)) - 1;
            const int how = mixed ? roll % 3 : 2;
            if (how == 0) {
                chain.linkFifo(x);
                oracle.push_back(x);
            } else if (how == 1) {
                chain.linkLifo(x);
                oracle.insert(oracle.begin(), x);
            } else {
                chain.linkByKey(x, key);
                auto at = oracle.end();
                while (at != oracle.begin() && (*std::prev(at))->linkKey > key)
                    --at;
                oracle.insert(at, x);
            }
            on[i] = true;
        } else if (!oracle.empty()) {
            const bool back = roll % 2 == 0;
            gpss::Xact *end = back ? chain.back() : chain.front();
            if (end != (back ? oracle.back() : oracle.front()))
                fail(test, "operation " + std::to_string(op) + ": wrong transaction at an end");
            chain.remove(end);
            oracle.erase(std::find(oracle.begin(), oracle.end(), end));
            on[static_cast<std::size_t>(end - xacts.data())] = false;
        }
        std::vector<gpss::Xact *> listed;
        for (gpss::Xact *y = chain.front(); y; y = gpss::UserChainLinks::after(y))
            listed.push_back(y);
        if (listed != oracle || chain.back() != (oracle.empty() ? nullptr : oracle.back()))
            fail(test, "operation " + std::to_string(op) + ": chain out of order");
    }
}

// The key index of a user chain in parameter order, on its own and with thousands of members, so
// that runs fill, split, reach the ends of their room and empty: newcomers by random, rising or
// falling keys, some put first, members taken from the front, the back and the middle.
struct KeyMix
{
    const char *name;
    int keys;   // distinct random keys; 0: rising, -1: falling
    int growth; // percent of operations that add, while below `most` members
    int most;
};

const std::vector<KeyMix> keyMixes = {
    {"random keys, many ties", 20, 60, 3000},
    {"random keys, wide", 1000000, 60, 3000},
    {"rising keys", 0, 70, 2000},
    {"falling keys", -1, 70, 2000},
    {"falling keys, filled then emptied", -1, 100, 1500},
};

void keyIndex(const KeyMix &mix)
{
    const std::string test = std::string("key index, ") + mix.name;
    std::mt19937 random(4242);
    std::vector<gpss::Xact> xacts(static_cast<std::size_t>(mix.most) + 1);
    std::vector<std::pair<std::int64_t, gpss::Xact *>> oracle; // in order, later arrivals behind equals
    std::vector<gpss::Xact *> idle;
    for (gpss::Xact &x : xacts)
        idle.push_back(&x);
    std::int64_t pattern = 0;
    bool filling = true;
    gpss::KeyIndex index;
    const auto keyOf = [&] {
        if (mix.keys > 0)
            return static_cast<std::int64_t>(random() % static_cast<unsigned>(mix.keys));
        return mix.keys == 0 ? ++pattern : --pattern;
    };
    for (int op = 0; op < 60000 && failures == 0; ++op) {
        const std::string at = "operation " + std::to_string(op);
        const int roll = static_cast<int>(random() % 100);
        if (oracle.size() >= static_cast<std::size_t>(mix.most))
            filling = false;
        else if (oracle.empty())
            filling = true;
        const bool add = mix.growth == 100 ? filling : roll < mix.growth;
        if (add && !idle.empty()) {
            gpss::Xact *x = idle.back();
            idle.pop_back();
            if (roll % 10 == 0) {
                const std::int64_t key = oracle.empty() ? 0 : oracle.front().first - (roll / 10) % 2;
                index.insertFirst(key, x);
                oracle.insert(oracle.begin(), {key, x});
            } else {
                const std::int64_t key = keyOf();
                const auto place =
                    std::upper_bound(oracle.begin(), oracle.end(), key,
                                     [](std::int64_t k, const auto &e) { return k < e.first; });
                const auto around = index.insertUpper(key, x);
                if (around.after != (place == oracle.end() ? nullptr : place->second) ||
                    around.before != (place == oracle.begin() ? nullptr : std::prev(place)->second))
                    fail(test, at + ": wrong neighbours of the newcomer");
                oracle.insert(place, {key, x});
            }
        } else if (!oracle.empty()) {
            const int where = roll % 3; // 0 first, 1 last, 2 anywhere
            const std::size_t i = where == 0 ? 0 : where == 1 ? oracle.size() - 1 : random() % oracle.size();
            const auto [key, x] = oracle[i];
            index.erase(key, x, i == 0, i + 1 == oracle.size());
            oracle.erase(oracle.begin() + static_cast<std::ptrdiff_t>(i));
            idle.push_back(x);
        }
        if (oracle.size() < 200 || op % 53 == 0 || oracle.empty() != index.empty()) {
            std::vector<const gpss::Xact *> expected;
            for (const auto &e : oracle)
                expected.push_back(e.second);
            if (index.inOrder() != expected || index.empty() != oracle.empty())
                fail(test, at + ": members out of order");
        }
    }
}

} // namespace

int main()
{
    for (const Mix &mix : mixes) {
        futureChain(mix);
        orderedChain(mix);
        userChain(mix, false);
        userChain(mix, true);
    }
    for (const KeyMix &mix : keyMixes)
        keyIndex(mix);
    if (failures == 0)
        std::printf("all chain tests passed\n");
    return failures == 0 ? 0 : 1;
}
