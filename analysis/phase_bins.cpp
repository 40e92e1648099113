/*
 * Cuts a sample stream into phase bins and reduces each bin to its absolute peak. phase_bins_reset
 * must set up the walker first; phase_bins_feed then keeps the unfinished bin's peak and position
 * in it between calls, so bin boundaries do not depend on how the signal is split. Whole bins of
 * equal width go through bin_peaks_of, the rest through peak_of.
 */
#include "analysis/phase_bins.h"

#include "analysis/fast_math.h"

#include <algorithm>
#include <cmath>

namespace {

// Peak absolute value of each of `bins` consecutive runs of `width` samples.
// The width is a compile-time constant for the standard rates at 50 Hz (20
// samples), which lets the compiler unroll each run into whole vectors.
template <int fixed>
TAQS_VECTOR_CLONES
void bin_peaks_of(const float* x, std::int64_t bins, int width, float* out)
{
    const int w = fixed > 0 ? fixed : width;
    for (std::int64_t b = 0; b < bins; ++b) {
        const float* run = x + b * w;
        float e = 0.0f;
#pragma omp simd reduction(max : e)
        for (int j = 0; j < w; ++j)
            e = std::max(e, std::fabs(run[j]));
        out[b] = e;
    }
}

// e carries in the peak of the bin's earlier samples, so a bin can be built up over several calls.
TAQS_VECTOR_CLONES
float peak_of(const float* x, std::int64_t n, float e)
{
#pragma omp simd reduction(max : e)
    for (std::int64_t j = 0; j < n; ++j)
        e = std::max(e, std::fabs(x[j]));
    return e;
}

} // namespace

int phase_bins_per_cycle(int fs)
{
    return fs == 200000 ? 200 : 192;
}

std::int64_t phase_bin_start(std::int64_t k, int fs, int mains_hz, int bins_per_cycle)
{
    // Multiplying before dividing keeps rounding from accumulating: 96000 Hz, 60 Hz and 192 bins
    // give starts 0, 8, 16, 25.
    return k * fs / (std::int64_t(bins_per_cycle) * mains_hz);
}

std::int64_t complete_mains_cycles(std::int64_t n, int fs, int mains_hz)
{
    if (fs <= 0 || mains_hz <= 0 || n <= 0)
        return 0;
    return n * mains_hz / fs;
}

bool phase_bins_resolved(int fs, int mains_hz, int bins_per_cycle)
{
    return mains_hz > 0 && bins_per_cycle > 0 && std::int64_t(fs) >= std::int64_t(bins_per_cycle) * mains_hz;
}

void phase_bins_reset(phase_bin_walker& w, int fs, int mains_hz, int bins_per_cycle)
{
    // Clearing first leaves fs at 0 for a rejected rate, which phase_bins_feed takes as nothing to
    // do.
    w = phase_bin_walker();
    if (!phase_bins_resolved(fs, mains_hz, bins_per_cycle))
        return;
    w.fs = fs;
    w.mains_hz = mains_hz;
    w.bins_per_cycle = bins_per_cycle;
    const std::int64_t units = std::int64_t(bins_per_cycle) * mains_hz;
    w.fixed_width = fs % units == 0 ? int(fs / units) : 0;
    w.bin_end = phase_bin_start(1, fs, mains_hz, bins_per_cycle);
}

void phase_bins_feed(phase_bin_walker& w, const float* x, int count, std::vector<float>& peaks)
{
    if (w.fs <= 0 || count <= 0)
        return;
    int i = 0;
    for (;;) {
        // Every bin ending here is complete.
        while (w.bin_end <= w.position) {
            // Runs before the end-of-input test, so a bin ending on the last sample is emitted by
            // this call.
            peaks.push_back(w.peak);
            w.peak = 0.0f;
            ++w.bin;
            w.bin_end = phase_bin_start(w.bin + 1, w.fs, w.mains_hz, w.bins_per_cycle);
        }
        if (i == count)
            return;
        const int width = w.fixed_width;
        // Only at a bin's start, since a partly filled bin still needs w.peak. With width 20, 45
        // samples give two bins here and leave five for peak_of.
        if (width > 0 && w.bin_end - w.position == width && count - i >= width) {
            // Whole bins of the fixed width through the vector kernel.
            const std::int64_t whole = (count - i) / width;
            const std::size_t at = peaks.size();
            peaks.resize(at + std::size_t(whole));
            if (width == 20)
                bin_peaks_of<20>(x + i, whole, width, peaks.data() + at);
            else
                bin_peaks_of<0>(x + i, whole, width, peaks.data() + at);
            i += int(whole * width);
            w.position += whole * width;
            w.bin += whole;
            w.bin_end = w.position + width;
            continue;
        }
        // Stops at the bin's end or the input's, whichever comes first.
        const int take = int(std::min<std::int64_t>(count - i, w.bin_end - w.position));
        w.peak = peak_of(x + i, take, w.peak);
        i += take;
        w.position += take;
    }
}
