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

inline std::size_t OrderedChain::insertAnywhere(Xact *x)
{
    auto k = classOf(x->priority);
    if (k == classes_.end() || k->priority != x->priority) {
        // A new class: after the last of the class before it.
        Xact *previous = k == classes_.begin() ? nullptr : std::prev(k)->last;
        classes_.insert(k, PriorityClass{x->priority, x, x});
        linkAfter(ends_, previous, x);
        return 0;
    }
    std::size_t steps = 0;
    Xact *fromTail = k->last;
    Xact *fromHead = k->first;
    Xact *previous = nullptr;
    for (;;) {
        if (!chainBefore(x, fromTail)) {
            previous = fromTail;
            break;
        }
        if (chainBefore(x, fromHead)) {
            previous = fromHead->prev;
            break;
        }
        ++steps;
        fromTail = fromTail->prev;
        fromHead = fromHead->next;
    }
    if (previous == k->last)
        k->last = x;
    if (chainBefore(x, k->first))
        k->first = x;
    linkAfter(ends_, previous, x);
    return steps;
}

GPSS_HOT std::size_t OrderedChain::insert(Xact *x)
{
    // The usual cases first: an empty chain, the newest transaction of the lowest priority, and one
    // that goes before the head in its class.
    Xact *tail = ends_.tail;
    if (!tail) {
        // An empty chain has no class, or keeps the one class of the last transaction removed.
        if (!classes_.empty())
            classes_.front() = PriorityClass{x->priority, x, x};
        else
            classes_.push_back(PriorityClass{x->priority, x, x});
        x->prev = x->next = nullptr;
        ends_.head = ends_.tail = x;
        return 0;
    }
    if (tail->priority == x->priority && tail->seq < x->seq) [[likely]] {
        classes_.back().last = x;
        x->prev = tail;
        x->next = nullptr;
        tail->next = x;
        ends_.tail = x;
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
    }
    unlink(ends_, x);
}

} // namespace gpss
