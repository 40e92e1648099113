// The criticality "criticality-1" worked out from its written definition,
// term by term, for tests that check a score without asking the code that
// computes it:
//   g = 0: 0 when the type is 0, else round(39 · clamp((L − (W − 20)) / 20, 0, 1))
//   g = 1: 40 + round(24 · clamp((L − W) / (C − W), 0, 1) + 5 · min(n, 1))
//   g = 2: 70 + round(25 · clamp((L − C) / 20, 0, 1) + 5 · min(n, 1))
// with round = half away from zero.
#pragma once

#include <algorithm>
#include <cmath>

inline int criticality_from_the_text(int g, int type, double L, double n, double W, double C)
{
    const auto clamp01 = [](double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); };
    const auto round_half_away = [](double v) {
        const double magnitude = std::floor(std::fabs(v) + 0.5);
        return int(v < 0 ? -magnitude : magnitude);
    };
    if (g == 0)
        return type == 0 ? 0 : round_half_away(39 * clamp01((L - (W - 20)) / 20));
    if (g == 1)
        return 40 + round_half_away(24 * clamp01((L - W) / (C - W)) + 5 * std::min(n, 1.0));
    return 70 + round_half_away(25 * clamp01((L - C) / 20) + 5 * std::min(n, 1.0));
}
