// Folds arbitrary windows into the discharge state and the pulse density:
// any rate and mains setting, samples of any value (NaN, infinities, one
// value throughout: zero range), cut into frames whose lengths are
// multiples of nothing. Holds the density to what its readers rely on:
// rows × bins cells, ⌊n·f / fs⌋ cycles (none at a rate too low for the
// bins), one count per finite bin peak of those cycles, the same pattern
// whatever the cut, and a scatter inside its axes.
//
// Input: byte 0 the rate, byte 1 the mains setting, byte 2 the value
// mode, bytes 3–4 the cut; the rest are samples (float32 or int16).
#include "analysis/mains.h"
#include "analysis/prpd.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int k_rates[] = {192000, 200000, 48000, 44100, 6000, 1, 96000, 250000};

std::vector<float> samples_of(const std::uint8_t* data, std::size_t size, int mode)
{
    std::vector<float> x;
    if (mode % 3 == 0) {
        for (std::size_t i = 0; i + 4 <= size; i += 4) {
            float v;
            std::memcpy(&v, data + i, 4);
            x.push_back(v);
        }
    } else if (mode % 3 == 1) {
        for (std::size_t i = 0; i + 2 <= size; i += 2) {
            std::int16_t v;
            std::memcpy(&v, data + i, 2);
            x.push_back(float(v));
        }
    } else {
        // One value throughout, as long as the input says: no range.
        x.assign(size * 64, float(data[0] % 7));
    }
    return x;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    const int fs = k_rates[data[0] % 8];
    const int settings[] = {50, 60, k_mains_auto, 55};
    const int setting = settings[data[1] % 4];
    const int mode = data[2];
    const int cut = 1 + (int(data[3]) << 8 | data[4]);
    const std::vector<float> x = samples_of(data + 5, size - 5, mode);
    const int n = int(x.size());
    const int mains = setting == 60 ? 60 : 50;

    // The detail section's fold, frame by frame.
    prpd_state s;
    prpd_reset(s, 0.4, 1.0 / mains, fs, 120, 1.0, 0.001, cut);
    density_fold whole;
    density_fold_reset(whole, fs, mains);
    density_fold_add(whole, x.data(), n);
    for (int at = 0; at < n; at += cut)
        prpd_add_frame(s, x.data() + at, std::min(cut, n - at));

    prpd_density a, b;
    prpd_density_of(s, k_density_rows, a);
    density_fold_finish(whole, k_density_rows, b);
    if (a.counts != b.counts || a.cycles != b.cycles || a.mains_hz != mains)
        std::abort();
    const int bins = phase_bins_per_cycle(fs);
    if (a.bins != bins || a.rows != k_density_rows || a.counts.size() != std::size_t(bins) * k_density_rows)
        std::abort();
    const bool resolved = phase_bins_resolved(fs, mains, bins);
    if (a.cycles != (resolved ? std::int64_t(n) * mains / fs : 0))
        std::abort();
    std::uint64_t total = 0;
    for (std::uint32_t c : a.counts)
        total += c;
    if (total > std::uint64_t(a.cycles) * std::uint64_t(bins))
        std::abort();
    if (mode % 3 == 1 && total != std::uint64_t(a.cycles) * std::uint64_t(bins))
        std::abort();  // whole numbers are always finite
    if (mode % 3 == 2) {
        // Zero range: every counted bin in row 0.
        for (int p = 0; p < bins; ++p)
            if (a.at(0, p) != std::uint32_t(a.cycles))
                std::abort();
    }

    QVector<QPointF> points;
    prpd_scatter(s, 360.0 / bins, points);
    for (const QPointF& p : points)
        if (!(p.x() >= 0 && p.x() < 360 && p.y() >= 0 && p.y() <= 1))
            std::abort();
    const prpd_classification k = prpd_classify(prpd_history(s), s.history_length, 30, 30, 50,
                                                resolved_mains_hz(setting, prpd_history(s), s.history_length));
    if (k.grade < 0 || k.grade > 2 || k.type < 0 || k.type > 3)
        std::abort();
    return 0;
}
