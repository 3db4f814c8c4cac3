// Whole-buffer loops that a compiler turns into vector instructions run twice as wide where the
// processor has AVX2, which nearly every x86-64 machine in use has but the x86-64 baseline does
// not promise. A function marked ORV_WIDE_VECTORS is compiled twice, for the baseline (SSE2) and
// for AVX2, and the one the processor runs is chosen once, when the program is loaded. Both come
// from the same integer source, so they give the same bytes. Helpers that such a function calls
// are compiled into each copy when they are inlined into it.
#pragma once

#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) &&                              \
    !defined(ORV_BASELINE_VECTORS_ONLY)
#define ORV_WIDE_VECTORS [[gnu::target_clones("avx2", "default")]]
#else
#define ORV_WIDE_VECTORS
#endif

// A helper that must be compiled into each copy of its ORV_WIDE_VECTORS caller.
#define ORV_INLINE_IN_EACH_COPY [[gnu::always_inline]] inline
