// Groups of doubles worked on as one vector value by the mixer's oscillators,
// and whether this processor takes four at once: 256-bit vectors, looked for at
// run time so the program runs on any x86-64. A group is only ever a local or
// loaded from memory, never passed between functions.
#pragma once

template <int N>
struct Lanes;
template <>
struct Lanes<2> {
    typedef double Values __attribute__((vector_size(16)));
    typedef long long Bits __attribute__((vector_size(16)));
};
template <>
struct Lanes<4> {
    typedef double Values __attribute__((vector_size(32)));
    typedef long long Bits __attribute__((vector_size(32)));
};

#if defined(__x86_64__) && defined(__GNUC__)
inline const bool kWideLanes = __builtin_cpu_supports("avx2");
#else
inline constexpr bool kWideLanes = false;
#endif
