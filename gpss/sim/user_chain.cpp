/*
 * Keeps the members of a chain on a doubly linked list and, while their keys ascend, in a key
 * index beside it. The index is built at the first link by key, so a chain used only as FIFO or
 * LIFO never pays for it. From then on each link and removal must update both, until a link breaks
 * the order and the index is dropped.
 */
#include "user_chain.hpp"

#include "hot_inline.hpp"
#include "ordered_chain.hpp"

namespace gpss {

Xact *UserChainLinks::after(const Xact *x)
{
    return x->next;
}

Xact *UserChainLinks::before(const Xact *x)
{
    return x->prev;
}

void UserChainLinks::linkAfter(Xact *after, Xact *x, std::int64_t key)
{
    x->linkKey = key;
    gpss::linkAfter(ends_, after, x);
}

// Needs ascending keys; going from head to tail keeps equal keys in chain order.
void UserChainLinks::index()
{
    byKey_.clear();
    for (Xact *x = ends_.head; x; x = x->next)
        byKey_.insertUpper(x->linkKey, x);
    indexed_ = true;
}

void UserChainLinks::linkFifo(Xact *x)
{
    // FIFO members carry key 0, so a tail key of 5 would leave 5, 0: no longer ascending.
    if (ends_.tail && ends_.tail->linkKey > 0) {
        ascending_ = indexed_ = false;
        byKey_.clear();
    }
    if (indexed_)
        byKey_.insertUpper(0, x);
    linkAfter(ends_.tail, x, 0);
}

void UserChainLinks::linkLifo(Xact *x)
{
    if (ends_.head && ends_.head->linkKey < 0) {
        ascending_ = indexed_ = false;
        byKey_.clear();
    }
    if (indexed_)
        byKey_.insertFirst(0, x);
    linkAfter(nullptr, x, 0);
}

void UserChainLinks::linkByKey(Xact *x, std::int64_t key)
{
    if (!ascending_) {
        // With keys 7, 0, 4, a new 3 passes 4 and stops at 0, giving 7, 0, 3, 4. Passing every
        // member leaves null, which means the head.
        Xact *after = ends_.tail;
        while (after && after->linkKey > key)
            after = after->prev;
        linkAfter(after, x, key);
        return;
    }
    if (!indexed_)
        index();
    // Before the first member with a greater key: behind its equals. Both neighbours come from the
    // index and are only written to: in key order they lie anywhere in memory, and reading one
    // would wait for it.
    const KeyIndex::Neighbours around = byKey_.insertUpper(key, x);
    x->linkKey = key;
    x->prev = around.before;
    x->next = around.after;
    (around.before ? around.before->next : ends_.head) = x;
    (around.after ? around.after->prev : ends_.tail) = x;
}

void UserChainLinks::remove(Xact *x)
{
    // Read before the unlinking, while the links still tell whether x stood at an end.
    const bool first = !x->prev;
    const bool last = !x->next;
    gpss::unlink(ends_, x);
    if (!ends_.head)
        clear();
    else if (indexed_)
        byKey_.erase(x->linkKey, x, first, last);
}

void UserChainLinks::prefetchAhead(bool fromBack) const
{
    constexpr std::uint32_t kAhead = 8;
    if (indexed_)
        GPSS_PREFETCH(fromBack ? byKey_.nearBack(kAhead) : byKey_.nearFront(kAhead));
}

} // namespace gpss
