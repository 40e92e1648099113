// Vectorisable logarithm for the spectral loops: glibc's log10f does not
// vectorise and costs more than the transform itself at these lengths.
// Internal to analysis/; header-only so that the loops inline it.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

// log2(m) for m in [sqrt(1/2), sqrt(2)): f * q(f) with f = m - 1, q a
// degree-6 polynomial fitted to the minimax error on that range.
inline float log2_of_mantissa(float m)
{
    const float f = m - 1.0f;
    float q = 0.17062807083129883f;
    q = q * f - 0.27269649505615234f;
    q = q * f + 0.29726383090019226f;
    q = q * f - 0.3589619994163513f;
    q = q * f + 0.48046496510505676f;
    q = q * f - 0.7213758826255798f;
    q = q * f + 1.442699670791626f;
    return q * f;
}

// log2(x) for float x, within 4e-7 of the exact value plus the float
// rounding of the exponent sum. 0 gives -inf, +inf gives +inf, negative
// numbers and NaN give NaN, subnormals are exact like normal numbers.
// x = m * 2^e with m in [sqrt(1/2), sqrt(2)).
inline float fast_log2f(float x)
{
    const bool subnormal = x < 1.17549435e-38f;
    const float xs = subnormal ? x * 8388608.0f : x;
    std::uint32_t u;
    std::memcpy(&u, &xs, sizeof u);
    int e = int((u >> 23) & 0xffu) - 127 - (subnormal ? 23 : 0);
    const std::uint32_t mu = (u & 0x007fffffu) | 0x3f800000u;
    float m;
    std::memcpy(&m, &mu, sizeof m);
    const bool high = m > 1.41421356f;
    m = high ? m * 0.5f : m;
    e = high ? e + 1 : e;
    float r = log2_of_mantissa(m) + float(e);
    r = x == 0.0f ? -std::numeric_limits<float>::infinity() : r;
    r = x > 3.40282347e38f ? std::numeric_limits<float>::infinity() : r;
    r = (x < 0.0f || x != x) ? std::numeric_limits<float>::quiet_NaN() : r;
    return r;
}

// log2(x) for a positive, normal, finite float x, with the same polynomial
// and error as fast_log2f but none of its special cases (a third of its
// work). x = m * 2^e with m in [sqrt(1/2), sqrt(2)): subtracting the bits
// of sqrt(1/2) first makes the exponent field e directly.
inline float fast_log2f_normal(float x)
{
    constexpr std::uint32_t sqrt_half = 0x3f3504f3u;
    std::uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    const std::uint32_t shifted = u - sqrt_half;
    const int e = int(shifted) >> 23;  // arithmetic: negative below 1/sqrt(2)
    const std::uint32_t mu = (shifted & 0x007fffffu) + sqrt_half;
    float m;
    std::memcpy(&m, &mu, sizeof m);
    return log2_of_mantissa(m) + float(e);
}

// The hot loops are compiled twice, for the x86-64 baseline and for
// x86-64-v3 (AVX2 with FMA), and the loader picks the one the processor
// runs (glibc ifunc). The FMA version rounds products and sums once
// instead of twice, so the last bits of a result depend on the processor;
// every result stays well inside its tolerance.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TAQS_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define TAQS_VECTOR_CLONES
#endif
