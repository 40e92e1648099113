// Vectorisable logarithm for the spectral loops: glibc's log10f does not
// vectorise and costs more than the transform itself at these lengths.
// Internal to analysis/; header-only so that the loops inline it.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

// log2(x) for float x, within about 2e-7 of the exact value plus the float
// rounding of the exponent sum. 0 gives -inf, +inf gives +inf, negative
// numbers and NaN give NaN, subnormals are exact like normal numbers.
// The polynomial is the classic single-precision ln(1 + f) on
// [sqrt(1/2) - 1, sqrt(2) - 1].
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
    const float f = m - 1.0f;
    const float z = f * f;
    float y = 7.0376836292e-2f;
    y = y * f - 1.1514610310e-1f;
    y = y * f + 1.1676998740e-1f;
    y = y * f - 1.2420140846e-1f;
    y = y * f + 1.4249322787e-1f;
    y = y * f - 1.6668057665e-1f;
    y = y * f + 2.0000714765e-1f;
    y = y * f - 2.4999993993e-1f;
    y = y * f + 3.3333331174e-1f;
    y = y * f * z - 0.5f * z;
    float r = (f + y) * 1.44269504088896341f + float(e);
    r = x == 0.0f ? -std::numeric_limits<float>::infinity() : r;
    r = x > 3.40282347e38f ? std::numeric_limits<float>::infinity() : r;
    r = (x < 0.0f || x != x) ? std::numeric_limits<float>::quiet_NaN() : r;
    return r;
}

// log10(x) = log2(x) * log10(2).
inline float fast_log10f(float x)
{
    return fast_log2f(x) * 0.30102999566398120f;
}
