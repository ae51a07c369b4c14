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

// Links x into the chain in order; returns the number of links it looked at, so the cost is testable.
inline std::size_t chainInsert(OrderedChain &c, Xact *x)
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

inline void chainRemove(OrderedChain &c, Xact *x)
{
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
