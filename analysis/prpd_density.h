// The pulse-density pattern of a discharge recording: phase against
// amplitude, each cell counting how many phase bins of the analysed window
// fell into it, over every complete mains cycle (the part cycle at the end
// does not count). The bins are those of phase_bins.h; a bin's peak is its
// largest absolute sample (as stored, not scaled), normalised over all the
// counted bins' peaks to y = (peak − min) / (max − min) (0 when max = min)
// and counted in row min(R − 1, ⌊R·y⌋). A fold takes the signal in pieces
// of any length; plain values, one thread at a time. A fold that cannot
// keep its peaks (memory) logs it and yields an empty pattern.
#pragma once

#include "analysis/phase_bins.h"

#include <QMetaType>
#include <cstdint>
#include <vector>

// Amplitude rows of the density.
constexpr int k_density_rows = 64;

struct prpd_density {
    int mains_hz = 50;          // the mains frequency it was folded on
    int bins = 0;               // phase bins per cycle (192, or 200 at 200 kHz)
    int rows = 0;               // amplitude rows, row 0 the lowest
    std::int64_t cycles = 0;    // complete cycles counted
    std::vector<std::uint32_t> counts;  // rows × bins, row by row

    std::uint32_t at(int row, int bin) const { return counts[std::size_t(row) * std::size_t(bins) + std::size_t(bin)]; }
    // The largest count of a cell (0 for an empty pattern).
    std::uint32_t peak_count() const;
};

struct density_fold {
    int fs = 0;
    int mains_hz = 50;
    phase_bin_walker walker;
    std::vector<float> peaks;   // of every complete bin so far
    std::int64_t samples = 0;   // folded so far
    bool failed = false;        // the peaks could not be kept
};

// Starts a fold on mains_hz (50 or 60) for a signal sampled at fs. A rate
// too low to resolve the phase bins (phase_bins_resolved) folds nothing:
// its pattern has no cycle.
void density_fold_reset(density_fold& f, int fs, int mains_hz);
// Folds the next `count` samples.
void density_fold_add(density_fold& f, const float* samples, int count);
// The pattern of what was folded, in `rows` amplitude rows.
void density_fold_finish(const density_fold& f, int rows, prpd_density& out);

Q_DECLARE_METATYPE(prpd_density)
