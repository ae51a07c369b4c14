#pragma once
// The one ordering of the current events chain and the delay chains: higher priority first, then
// the order in which transactions came to the current events chain.
//
// A chain is a doubly linked list kept in that order. Insertion searches from both ends at once, so
// the usual cases cost O(1): a newcomer belongs at the tail, and a woken transaction that is refused
// again (the releaser took the facility back first) belongs at the head.
#include "transaction.hpp"

#include <cstddef>

namespace gpss {

// True when a goes before b.
inline bool chainBefore(const Xact *a, const Xact *b)
{
    return a->priority > b->priority || (a->priority == b->priority && a->seq < b->seq);
}

// Links x into the chain in order; returns the number of links it looked at, so the cost is testable.
inline std::size_t chainInsert(ChainEnds &c, Xact *x)
{
    // After `after` (nullptr: at the head).
    Xact *after = nullptr;
    std::size_t steps = 0;
    Xact *fromTail = c.tail;
    Xact *fromHead = c.head;
    for (;;) {
        if (!fromTail || !chainBefore(x, fromTail)) {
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
    return steps;
}

inline void chainRemove(ChainEnds &c, Xact *x)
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

} // namespace gpss
