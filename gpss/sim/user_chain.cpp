#include "user_chain.hpp"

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

void UserChainLinks::index()
{
    byKey_.clear();
    for (Xact *x = ends_.head; x; x = x->next)
        byKey_.emplace_hint(byKey_.end(), x->linkKey, x);
    indexed_ = true;
}

void UserChainLinks::linkFifo(Xact *x)
{
    if (ends_.tail && ends_.tail->linkKey > 0) {
        ascending_ = indexed_ = false;
        byKey_.clear();
    }
    if (indexed_)
        byKey_.emplace_hint(byKey_.end(), 0, x);
    linkAfter(ends_.tail, x, 0);
}

void UserChainLinks::linkLifo(Xact *x)
{
    if (ends_.head && ends_.head->linkKey < 0) {
        ascending_ = indexed_ = false;
        byKey_.clear();
    }
    if (indexed_)
        byKey_.emplace_hint(byKey_.begin(), 0, x);
    linkAfter(nullptr, x, 0);
}

void UserChainLinks::linkByKey(Xact *x, std::int64_t key)
{
    if (!ascending_) {
        Xact *after = ends_.tail;
        while (after && after->linkKey > key)
            after = after->prev;
        linkAfter(after, x, key);
        return;
    }
    if (!indexed_)
        index();
    // Before the first member with a greater key: behind its equals.
    const auto greater = byKey_.upper_bound(key);
    linkAfter(greater == byKey_.end() ? ends_.tail : greater->second->prev, x, key);
    byKey_.emplace_hint(greater, key, x);
}

void UserChainLinks::remove(Xact *x)
{
    gpss::unlink(ends_, x);
    if (!ends_.head) {
        clear();
        return;
    }
    if (!indexed_)
        return;
    // x is among its equals: looked for from both ends of their range, so taking a chain's first or
    // last costs no walk.
    auto [low, high] = byKey_.equal_range(x->linkKey);
    while (low != high) {
        if (low->second == x) {
            byKey_.erase(low);
            return;
        }
        if (++low == high)
            return;
        if ((--high)->second == x) {
            byKey_.erase(high);
            return;
        }
    }
}

} // namespace gpss
