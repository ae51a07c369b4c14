#pragma once
// GPSS_HOT forces a helper of the block loop inline: call overhead is a large share of a block's
// cost, and the compiler's own judgement changes with the size of the loop around it.
#if defined(__GNUC__) || defined(__clang__)
#define GPSS_HOT inline __attribute__((always_inline))
#else
#define GPSS_HOT inline
#endif

// GPSS_COLD keeps the rare branch of a hot helper out of line, so the helper stays small enough to
// inline and needs no stack frame for what the rare branch builds.
#if defined(__GNUC__) || defined(__clang__)
#define GPSS_COLD __attribute__((noinline, cold))
#elif defined(_MSC_VER)
#define GPSS_COLD __declspec(noinline)
#else
#define GPSS_COLD
#endif

// GPSS_PREFETCH asks for the memory of a transaction that the loop will visit next, so that its
// cache miss overlaps the work on the current one: a chain in key order visits transactions in no
// order of their addresses, where the processor's own prefetching cannot guess them.
#if defined(__GNUC__) || defined(__clang__)
#define GPSS_PREFETCH(address) __builtin_prefetch(address)
#else
#define GPSS_PREFETCH(address) ((void)(address))
#endif
