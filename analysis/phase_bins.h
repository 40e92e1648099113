// Phase bins of the mains cycle over a continuous signal: with B bins per
// cycle and mains frequency f, bin k = c·B + p (cycle c, phase bin p)
// covers the samples [⌊k·fs / (B·f)⌋, ⌊(k+1)·fs / (B·f)⌋), in 64-bit
// integers, so the bins of any rate and mains frequency tile the signal
// with no drift (at 50 Hz and the cameras' rates every bin is 20 samples).
// The walker takes the signal in pieces of any length and yields the peak
// absolute sample of each bin as it completes. Internal to analysis/;
// plain values, one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

// B: 200 phase bins at 200 kHz, else 192.
int phase_bins_per_cycle(int fs);

// First sample of bin k (fs and f in Hz, both above 0).
std::int64_t phase_bin_start(std::int64_t k, int fs, int mains_hz, int bins_per_cycle);

// Complete mains cycles in n samples: ⌊n·f / fs⌋ (the part cycle at the
// end does not count).
std::int64_t complete_mains_cycles(std::int64_t n, int fs, int mains_hz);

struct phase_bin_walker {
    int fs = 0;
    int mains_hz = 0;
    int bins_per_cycle = 0;
    int fixed_width = 0;         // > 0 when every bin has this many samples
    std::int64_t bin = 0;        // the bin being filled
    std::int64_t position = 0;   // absolute index of the next sample
    std::int64_t bin_end = 0;    // first sample past the current bin
    float peak = 0;              // of the current bin's samples so far
};

// Whether a rate resolves every phase bin: at least one sample per bin
// (fs ≥ B·f, 9600 Hz at 50 Hz). No camera records below it; a header that
// says so is damaged.
bool phase_bins_resolved(int fs, int mains_hz, int bins_per_cycle);

// Starts a walk at sample 0. A rate that does not resolve the bins (or a
// frequency not above 0) makes a walker that yields nothing.
void phase_bins_reset(phase_bin_walker& w, int fs, int mains_hz, int bins_per_cycle);

// Feeds the next `count` samples and appends the peak of every bin they
// complete to `peaks`. Throws std::bad_alloc when `peaks` cannot grow.
void phase_bins_feed(phase_bin_walker& w, const float* x, int count, std::vector<float>& peaks);
