#include "analysis/axis_ticks.h"

#include <algorithm>
#include <cmath>

namespace {

// Room for the rounding of lo / step and hi / step, relative to one step.
constexpr double k_slack = 1e-9;

} // namespace

axis_ticks nice_ticks(double lo, double hi, int max_ticks)
{
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0;
        hi = 1;
    }
    if (lo > hi)
        std::swap(lo, hi);
    max_ticks = std::max(2, max_ticks);
    double span = hi - lo;
    if (!(span > 0)) {
        const double half = lo == 0 ? 1.0 : std::pow(10.0, std::floor(std::log10(std::fabs(lo))));
        lo -= half;
        hi += half;
        span = hi - lo;
    }

    axis_ticks ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(span / (max_ticks - 1))));
    long long first = 0;
    long long last = 0;
    for (const double factor : {1.0, 2.0, 5.0, 10.0, 20.0}) {
        ticks.step = factor * magnitude;
        first = static_cast<long long>(std::ceil(lo / ticks.step - k_slack));
        last = static_cast<long long>(std::floor(hi / ticks.step + k_slack));
        if (last - first + 1 <= max_ticks)
            break;
    }
    ticks.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(ticks.step) + k_slack)));
    for (long long k = first; k <= last; ++k) {
        // k * step, not a running sum: a sum drifts off the round values.
        const double value = static_cast<double>(k) * ticks.step;
        ticks.values.push_back(value == 0 ? 0.0 : value);
    }
    ticks.first = std::floor(lo / ticks.step + k_slack) * ticks.step;
    ticks.last = std::ceil(hi / ticks.step - k_slack) * ticks.step;
    return ticks;
}
