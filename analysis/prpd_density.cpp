/*
 * Collects the peak of every complete phase bin while the signal streams in, and turns them into a
 * pattern only at the end, because the amplitude scale needs the smallest and largest peak of the
 * whole window. The order is reset, any number of adds, then finish, which leaves the fold as it
 * is. The bin walker carries an unfinished bin from one add to the next.
 */
#include "analysis/prpd_density.h"

#include "core/log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>

std::uint32_t prpd_density::peak_count() const
{
    return counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
}

void density_fold_reset(density_fold& f, int fs, int mains_hz)
{
    f.fs = fs;
    f.mains_hz = mains_hz;
    const int bins = phase_bins_per_cycle(fs);
    if (!phase_bins_resolved(fs, mains_hz, bins))
        log_printf("density_fold_reset fs:%d below %d bins of %d Hz", fs, bins, mains_hz);
    phase_bins_reset(f.walker, fs, mains_hz, bins);
    f.peaks.clear();
    f.samples = 0;
    f.failed = false;
}

void density_fold_add(density_fold& f, const float* samples, int count)
{
    // Once failed is set, further pieces are ignored until the next reset, since peaks with a gap
    // would put later bins at the wrong phase.
    if (f.failed || count <= 0)
        return;
    try {
        phase_bins_feed(f.walker, samples, count, f.peaks);
        f.samples += count;
    } catch (const std::bad_alloc&) {
        log_printf("malloc prpd density %d errno:%d", int(f.peaks.size()), ENOMEM);
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<float>().swap(f.peaks);
        f.failed = true;
    }
}

void density_fold_finish(const density_fold& f, int rows, prpd_density& out)
{
    const phase_bin_walker& w = f.walker;
    // The result is replaced first, so every early return below leaves a pattern with 0 cycles or
    // without counts, not the caller's old one.
    out = prpd_density();
    out.mains_hz = f.mains_hz;
    out.bins = phase_bins_per_cycle(f.fs);
    out.rows = std::max(1, rows);
    try {
        out.counts.assign(std::size_t(out.rows) * std::size_t(out.bins), 0u);
    } catch (const std::bad_alloc&) {
        log_printf("malloc prpd density counts %d errno:%d", out.rows * out.bins, ENOMEM);
        out.counts.clear();
        return;
    }
    if (w.fs <= 0 || f.failed)
        return;
    const std::int64_t cycles = complete_mains_cycles(f.samples, w.fs, w.mains_hz);
    // Leaves out the bins of the part cycle at the end: with 200 bins, 10 complete cycles and 2100
    // peaks, 2000 are counted.
    const std::size_t counted = std::min(f.peaks.size(), std::size_t(cycles) * std::size_t(out.bins));
    out.cycles = std::int64_t(counted / std::size_t(out.bins));

    // A peak that is not finite (a damaged float recording) has no place on
    // the amplitude scale; it neither sets the range nor is counted.
    const float* peak = f.peaks.data();
    std::size_t first = 0;
    while (first < counted && !std::isfinite(peak[first]))
        ++first;
    if (first == counted)
        return;
    float low = peak[first], high = peak[first];
    for (std::size_t k = first + 1; k < counted; ++k) {
        const float p = peak[k];
        if (std::isfinite(p)) {
            low = std::min(low, p);
            high = std::max(high, p);
        }
    }
    // In double, as the rows' edges are checked against: the row of a peak
    // then follows from the float peaks alone. y ≥ 0, so the conversion to
    // int is the floor.
    const double min = low, range = double(high) - double(low);
    const double row_count = out.rows;
    const int top = out.rows - 1;
    const std::size_t bins = std::size_t(out.bins);
    std::uint32_t* counts = out.counts.data();
    for (std::size_t k = 0; k < counted; k += bins) {
        const float* cycle = peak + k;
        for (std::size_t p = 0; p < bins; ++p) {
            const float e = cycle[p];
            if (!std::isfinite(e))
                continue;
            const double y = range > 0.0 ? (double(e) - min) / range : 0.0;
            // The largest peak has y = 1 and would land one row too high: with 64 rows it gives 64
            // and is put into row 63, while y = 0.5 gives row 32.
            const int row = std::min(top, int(row_count * y));
            ++counts[std::size_t(row) * bins + p];
        }
    }
}
