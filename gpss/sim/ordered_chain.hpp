#pragma once
// The one ordering of the current events chain and the delay chains: higher priority first, then
// the order in which transactions came to the current events chain.
//
// A chain is a doubly linked list kept in that order, with the ends of each priority class beside
// it. A transaction goes straight to its class; inside the class it is placed by searching from both
// ends at once, so the usual cases cost O(1): a newcomer belongs at the class's tail, and a woken
// transaction that is refused again (the releaser took the facility back first) at its head.
#include "transaction.hpp"

#include <algorithm>
#include <cstddef>

// The fast paths of insertion and removal are forced inline: they run several times per transaction.
#if defined(__GNUC__) || defined(__clang__)
#define GPSS_CHAIN_INLINE inline __attribute__((always_inline))
#else
#define GPSS_CHAIN_INLINE inline
#endif

namespace gpss {

// True when a goes before b.
inline bool chainBefore(const Xact *a, const Xact *b)
{
    return a->priority > b->priority || (a->priority == b->priority && a->seq < b->seq);
}

// Links x after `after` (nullptr: at the head) in a plain chain.
inline void linkAfter(ChainEnds &c, Xact *after, Xact *x)
{
    x->prev = after;
    x->next = after ? after->next : c.head;
    if (x->next)
        x->next->prev = x;
    else
        c.tail = x;
    if (after)
        after->next = x;
    else
        c.head = x;
}

inline void unlink(ChainEnds &c, Xact *x)
{
    if (x->prev)
        x->prev->next = x->next;
    else
        c.head = x->next;
    if (x->next)
        x->next->prev = x->prev;
    else
        c.tail = x->prev;
}

// The class of a priority, or where it would go (classes are by priority, highest first).
inline std::vector<PriorityClass>::iterator classOf(OrderedChain &c, std::int32_t priority)
{
    if (!c.classes.empty() && c.classes.front().priority == priority) [[likely]]
        return c.classes.begin();
    return std::lower_bound(c.classes.begin(), c.classes.end(), priority,
                            [](const PriorityClass &k, std::int32_t p) { return k.priority > p; });
}

// Links x into the chain in order, anywhere (see chainInsert); returns the links it looked at.
inline std::size_t chainInsertAnywhere(OrderedChain &c, Xact *x)
{
    auto k = classOf(c, x->priority);
    if (k == c.classes.end() || k->priority != x->priority) {
        // A new class: after the last of the class before it.
        Xact *after = k == c.classes.begin() ? nullptr : std::prev(k)->last;
        c.classes.insert(k, PriorityClass{x->priority, x, x});
        linkAfter(c, after, x);
        return 0;
    }
    std::size_t steps = 0;
    Xact *fromTail = k->last;
    Xact *fromHead = k->first;
    Xact *after = nullptr;
    for (;;) {
        if (!chainBefore(x, fromTail)) {
            after = fromTail;
            break;
        }
        if (chainBefore(x, fromHead)) {
            after = fromHead->prev;
            break;
        }
        ++steps;
        fromTail = fromTail->prev;
        fromHead = fromHead->next;
    }
    if (after == k->last)
        k->last = x;
    if (chainBefore(x, k->first))
        k->first = x;
    linkAfter(c, after, x);
    return steps;
}

// Links x into the chain in order; returns the number of links it looked at, so the cost is testable.
GPSS_CHAIN_INLINE std::size_t chainInsert(OrderedChain &c, Xact *x)
{
    // The usual cases first: an empty chain, and the newest transaction of the lowest priority.
    if (!c.tail) {
        if (c.classes.size() == 1) // the one class an emptied chain keeps
            c.classes.front() = PriorityClass{x->priority, x, x};
        else
            c.classes.push_back(PriorityClass{x->priority, x, x});
        x->prev = x->next = nullptr;
        c.head = c.tail = x;
        return 0;
    }
    if (c.tail->priority == x->priority && c.tail->seq < x->seq) [[likely]] {
        c.classes.back().last = x;
        linkAfter(c, c.tail, x);
        return 0;
    }
    return chainInsertAnywhere(c, x);
}

GPSS_CHAIN_INLINE void chainRemove(OrderedChain &c, Xact *x)
{
    if (!x->prev && !x->next) { // the only one: its class entry stays for the next comer to reuse
        c.head = c.tail = nullptr;
        return;
    }
    auto k = classOf(c, x->priority);
    if (k->first == x && k->last == x) {
        c.classes.erase(k);
    } else if (k->first == x) {
        k->first = x->next;
    } else if (k->last == x) {
        k->last = x->prev;
    }
    unlink(c, x);
}

} // namespace gpss
