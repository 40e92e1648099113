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
    auto count = [&](double step) {
        first = static_cast<long long>(std::ceil(lo / step - k_slack));
        last = static_cast<long long>(std::floor(hi / step + k_slack));
        return last - first + 1;
    };
    for (const double factor : {1.0, 2.0, 5.0, 10.0, 20.0}) {
        ticks.step = factor * magnitude;
        if (count(ticks.step) <= max_ticks)
            break;
    }
    // A coarse step can leave one tick inside the range (-40.7 … 45.2 by
    // 50): an axis needs three labels to be read, so the coarsest finer
    // step that gives them is taken, 2.5 included, even past max_ticks.
    const long long wanted = std::min(3, max_ticks);
    if (count(ticks.step) < wanted) {
        for (const double factor : {10.0, 5.0, 2.5, 2.0, 1.0, 0.5, 0.25, 0.2, 0.1}) {
            ticks.step = factor * magnitude;
            if (count(ticks.step) >= wanted)
                break;
        }
    }
    count(ticks.step);
    ticks.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(ticks.step) + k_slack)));
    // A step of 2.5 (or 0.25) needs one digit more than its leading one.
    while (ticks.decimals < 17) {
        const double scaled = ticks.step * std::pow(10.0, ticks.decimals);
        if (std::fabs(scaled - std::round(scaled)) <= k_slack * scaled)
            break;
        ++ticks.decimals;
    }
    for (long long k = first; k <= last; ++k) {
        // k * step, not a running sum: a sum drifts off the round values.
        const double value = static_cast<double>(k) * ticks.step;
        ticks.values.push_back(value == 0 ? 0.0 : value);
    }
    ticks.first = std::floor(lo / ticks.step + k_slack) * ticks.step;
    ticks.last = std::ceil(hi / ticks.step - k_slack) * ticks.step;
    return ticks;
}
