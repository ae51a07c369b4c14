#pragma once
// GPSS_HOT forces a helper of the block loop inline: call overhead is a large share of a block's
// cost, and the compiler's own judgement changes with the size of the loop around it.
#if defined(__GNUC__) || defined(__clang__)
#define GPSS_HOT inline __attribute__((always_inline))
#else
#define GPSS_HOT inline
#endif

// GPSS_PREFETCH asks for the memory of a transaction that the loop will visit next, so that its
// cache miss overlaps the work on the current one: a chain in key order visits transactions in no
// order of their addresses, where the processor's own prefetching cannot guess them.
#if defined(__GNUC__) || defined(__clang__)
#define GPSS_PREFETCH(address) __builtin_prefetch(address)
#else
#define GPSS_PREFETCH(address) ((void)(address))
#endif
