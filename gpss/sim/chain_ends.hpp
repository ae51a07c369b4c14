#pragma once
// The two ends of a doubly linked chain of transactions (linked through Xact::prev and next).
namespace gpss {

struct Xact;

struct ChainEnds
{
    Xact *head = nullptr;
    Xact *tail = nullptr;
};

} // namespace gpss
