#pragma once
// The members of a user chain in order: LINK puts a transaction at the tail (FIFO), at the head
// (LIFO) or in parameter order (after the last member, counted from the tail, whose key is not
// above its own); UNLINK takes from either end or from the middle.
//
// A chain linked in parameter order is usually in ascending key order throughout; while it is, its
// members are also indexed by key, so a LINK finds its place without walking the chain. A chain
// that FIFO or LIFO has put out of key order is walked, as LINK describes; it is indexed again once
// it has emptied.
#include "chain_ends.hpp"
#include "key_index.hpp"

#include <cstdint>

namespace gpss {

class UserChainLinks
{
public:
    Xact *front() const { return ends_.head; }
    Xact *back() const { return ends_.tail; }
    bool empty() const { return !ends_.head; }
    static Xact *after(const Xact *x);
    static Xact *before(const Xact *x);

    void linkFifo(Xact *x);
    void linkLifo(Xact *x);
    void linkByKey(Xact *x, std::int64_t key);
    void remove(Xact *x);
    // Asks for the memory of the member a few places from the front (back), so that a walk that
    // takes members from that end does not wait for each in turn.
    void prefetchAhead(bool fromBack) const;
    void clear() { *this = {}; }

private:
    void linkAfter(Xact *after, Xact *x, std::int64_t key);
    void index();

    ChainEnds ends_;
    bool ascending_ = true; // keys never go down from head to tail
    bool indexed_ = false;  // byKey_ holds every member (kept only while ascending)
    KeyIndex byKey_;
};

} // namespace gpss
