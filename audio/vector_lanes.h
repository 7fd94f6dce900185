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

// Adds each frame's partial sums, one a lane, into the frame's two sums.
template <int N>
[[gnu::always_inline]] inline void FoldLanes(const typename Lanes<N>::Values* partLeft,
                                             const typename Lanes<N>::Values* partRight, int frames,
                                             double* sumLeft, double* sumRight) {
    for (int k = 0; k < frames; ++k) {
        double left = 0;
        double right = 0;
        for (int lane = 0; lane < N; ++lane) {
            left += partLeft[k][lane];
            right += partRight[k][lane];
        }
        sumLeft[k] += left;
        sumRight[k] += right;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
inline const bool kWideLanes = __builtin_cpu_supports("avx2");
#else
inline constexpr bool kWideLanes = false;
#endif
