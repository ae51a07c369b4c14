#pragma once
// GPSS_HOT forces a helper of the block loop inline: call overhead is a large share of a block's
// cost, and the compiler's own judgement changes with the size of the loop around it.
#if defined(__GNUC__) || defined(__clang__)
#define GPSS_HOT inline __attribute__((always_inline))
#else
#define GPSS_HOT inline
#endif
