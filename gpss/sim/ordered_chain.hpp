#pragma once
// The operations of an ordered chain (model.hpp): the CEC and the delay chains.
//
// A chain is a doubly linked list kept in order, with the ends of each priority class beside it. A
// transaction goes straight to its class; inside the class it is placed by searching from both ends
// at once, so the usual cases cost O(1): a newcomer belongs at the class's tail, and a woken
// transaction that is refused again (the releaser took the facility back first) at its head.
#include "hot_inline.hpp"
#include "transaction.hpp"

#include <algorithm>
#include <cstddef>

namespace gpss {

// True when a goes before b.
inline bool chainBefore(const Xact *a, const Xact *b)
{
    return a->priority > b->priority || (a->priority == b->priority && a->seq < b->seq);
}

// Links x between `previous` and `following`, neighbours already (nullptr: an end of the chain),
// without reading either.
inline void linkBetween(ChainEnds &c, Xact *previous, Xact *following, Xact *x)
{
    x->prev = previous;
    x->next = following;
    if (previous)
        previous->next = x;
    else
        c.head = x;
    if (following)
        following->prev = x;
    else
        c.tail = x;
}

// Links x after `after` (nullptr: at the head) in a plain chain.
inline void linkAfter(ChainEnds &c, Xact *after, Xact *x)
{
    linkBetween(c, after, after ? after->next : c.head, x);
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

GPSS_HOT Xact *OrderedChain::after(const Xact *x)
{
    return x->next;
}

// The class of a priority, or where it would go.
inline std::vector<OrderedChain::PriorityClass>::iterator OrderedChain::classOf(std::int32_t priority)
{
    if (!classes_.empty() && classes_.front().priority == priority) [[likely]]
        return classes_.begin();
    return std::lower_bound(classes_.begin(), classes_.end(), priority,
                            [](const PriorityClass &k, std::int32_t p) { return k.priority > p; });
}

// x, the newest of class k: after the class's last, before `following` (the next class's first, or
// nullptr for the lowest class).
GPSS_HOT void OrderedChain::appendToClass(PriorityClass &k, Xact *following, Xact *x)
{
    linkBetween(ends_, k.last, following, x);
    k.last = x;
    k.lastSeq = x->seq;
}

inline std::size_t OrderedChain::insertAnywhere(Xact *x)
{
    auto k = classOf(x->priority);
    if (k == classes_.end() || k->priority != x->priority) {
        // A new class, between the last of the class before it and the first of the class after it.
        Xact *previous = k == classes_.begin() ? nullptr : std::prev(k)->last;
        Xact *following = k == classes_.end() ? nullptr : k->first;
        classes_.insert(k, PriorityClass{x->priority, x, x, x->seq});
        linkBetween(ends_, previous, following, x);
        return 0;
    }
    if (k->lastSeq < x->seq) {
        const auto next = std::next(k);
        appendToClass(*k, next == classes_.end() ? nullptr : next->first, x);
        return 0;
    }
    // Older than its class's last (a woken transaction keeps its place): searched for from both ends
    // of the class, by CEC order alone, the priorities being equal.
    std::size_t steps = 0;
    Xact *fromTail = k->last;
    Xact *fromHead = k->first;
    Xact *previous = nullptr;
    for (;;) {
        if (fromTail->seq < x->seq) {
            previous = fromTail;
            break;
        }
        if (x->seq < fromHead->seq) {
            previous = fromHead->prev;
            break;
        }
        ++steps;
        fromTail = fromTail->prev;
        fromHead = fromHead->next;
    }
    if (x->seq < k->first->seq)
        k->first = x;
    linkAfter(ends_, previous, x);
    return steps;
}

GPSS_HOT std::size_t OrderedChain::insert(Xact *x)
{
    // The usual cases first: an empty chain, the newest transaction of the lowest priority, and one
    // that goes before the head in its class.
    if (!ends_.tail) {
        // An empty chain has no class, or keeps the one class of the last transaction removed.
        if (!classes_.empty())
            classes_.front() = PriorityClass{x->priority, x, x, x->seq};
        else
            classes_.push_back(PriorityClass{x->priority, x, x, x->seq});
        x->prev = x->next = nullptr;
        ends_.head = ends_.tail = x;
        return 0;
    }
    PriorityClass &lowest = classes_.back();
    if (lowest.priority == x->priority && lowest.lastSeq < x->seq) [[likely]] {
        appendToClass(lowest, nullptr, x);
        return 0;
    }
    // A woken transaction, older than the head of the same priority (the one that woke it).
    Xact *head = ends_.head;
    if (head->priority == x->priority && x->seq < head->seq) {
        classes_.front().first = x;
        x->prev = nullptr;
        x->next = head;
        head->prev = x;
        ends_.head = x;
        return 0;
    }
    return insertAnywhere(x);
}

GPSS_HOT void OrderedChain::remove(Xact *x)
{
    if (!x->prev && !x->next) { // the only one: its class entry stays for the next comer to reuse
        ends_.head = ends_.tail = nullptr;
        return;
    }
    auto k = classOf(x->priority);
    if (k->first == x && k->last == x) {
        classes_.erase(k);
    } else if (k->first == x) {
        k->first = x->next;
    } else if (k->last == x) {
        k->last = x->prev;
        k->lastSeq = x->prev->seq;
    }
    unlink(ends_, x);
}

} // namespace gpss
