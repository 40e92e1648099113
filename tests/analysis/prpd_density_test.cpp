// Phase bins by the integer rule, the density's rows and cycles, the mains
// frequency chosen from the RMS history, and the classification on 60 Hz
// mains, on constructed signals. Recordings are folded against numpy in
// oracle_test.
#include "analysis/mains.h"
#include "analysis/phase_bins.h"
#include "analysis/prpd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Bin edges straight from the rule, one multiplication and one division
// per edge, in 64-bit integers.
std::int64_t edge(std::int64_t k, std::int64_t fs, std::int64_t b, std::int64_t f)
{
    return k * fs / (b * f);
}

std::vector<float> random_signal(std::size_t n, unsigned seed)
{
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = d(g);
    return x;
}

// The bin peaks of x fed to the walker in the pieces `lengths`.
std::vector<float> walk(const std::vector<float>& x, const std::vector<int>& lengths, int fs, int mains)
{
    phase_bin_walker w;
    phase_bins_reset(w, fs, mains, phase_bins_per_cycle(fs));
    std::vector<float> peaks;
    std::size_t at = 0;
    for (int n : lengths) {
        phase_bins_feed(w, x.data() + at, n, peaks);
        at += std::size_t(n);
    }
    return peaks;
}

prpd_density fold(const std::vector<float>& x, int fs, int mains)
{
    density_fold f;
    density_fold_reset(f, fs, mains);
    density_fold_add(f, x.data(), int(x.size()));
    prpd_density d;
    density_fold_finish(f, k_density_rows, d);
    return d;
}

} // namespace

TEST(phase_bins, bins_tile_the_signal_by_the_integer_rule_in_pieces_of_any_length)
{
    struct rate_case {
        int fs, mains;
        int narrow, wide;  // the bin widths that occur
    };
    const rate_case cases[] = {{192000, 50, 20, 20}, {200000, 50, 20, 20}, {192000, 60, 16, 17},
                               {200000, 60, 16, 17}, {48000, 60, 4, 5},    {44100, 50, 4, 5}};
    for (const rate_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fs) + " Hz at " + std::to_string(c.mains));
        const int b = phase_bins_per_cycle(c.fs);
        // Three cycles and a bit, cut into pieces that are multiples of
        // neither width (and an empty one).
        const std::size_t n = std::size_t(3 * c.fs / c.mains + 1234);
        const std::vector<float> x = random_signal(n, 3);
        const int third = int(n / 3);
        const std::vector<int> pieces = {1, 0, 17, 333, third, 19, int(n) - (1 + 17 + 333 + third + 19)};
        const std::vector<float> split = walk(x, pieces, c.fs, c.mains);
        EXPECT_EQ(split, walk(x, {int(n)}, c.fs, c.mains));

        // Every bin holds the peak of exactly its own samples.
        std::int64_t k = 0;
        for (; edge(k + 1, c.fs, b, c.mains) <= std::int64_t(n); ++k) {
            const std::int64_t lo = edge(k, c.fs, b, c.mains), hi = edge(k + 1, c.fs, b, c.mains);
            ASSERT_TRUE(hi - lo == c.narrow || hi - lo == c.wide) << k;
            float peak = 0;
            for (std::int64_t i = lo; i < hi; ++i)
                peak = std::max(peak, std::fabs(x[std::size_t(i)]));
            ASSERT_LT(std::size_t(k), split.size());
            ASSERT_EQ(split[std::size_t(k)], peak) << k;
        }
        EXPECT_EQ(split.size(), std::size_t(k));
        // A cycle is exactly 1 / f: the bins never drift.
        EXPECT_EQ(edge(3 * b, c.fs, b, c.mains), std::int64_t(3) * c.fs / c.mains);
    }
    // A rate below B·f (a damaged header: 120 samples a cycle for 192
    // bins) would leave bins without samples: it folds nothing, and no
    // rate at all neither.
    const std::vector<float> ones(20000, 1.0f);
    EXPECT_TRUE(walk(ones, {20000}, 6000, 50).empty());
    EXPECT_TRUE(walk(ones, {20000}, 0, 50).empty());
    EXPECT_EQ(walk(ones, {20000}, 9600, 50).size(), 20000u);  // one sample a bin
    const prpd_density none = fold(ones, 6000, 50);
    EXPECT_EQ(none.cycles, 0);
    EXPECT_EQ(none.counts.size(), std::size_t(64 * 192));
    EXPECT_EQ(none.peak_count(), 0u);
}

TEST(prpd_density, rows_cycles_and_the_part_cycle_at_the_end)
{
    // 192 kHz at 50 Hz: bins of 20 samples. Phase bin p of every cycle
    // peaks at p (bin 0 at 0, bin 191 at 191), so bin p's y is p / 191.
    const int fs = 192000;
    const int cycle = 3840;
    std::vector<float> x(std::size_t(cycle * 4 + 1900), 0.0f);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const int p = int(i % cycle) / 20;
        if (i % 20 == 7)
            x[i] = i % 40 == 7 ? float(p) : -float(p);
    }
    // The part cycle at the end is louder than all: it must not count.
    for (std::size_t i = std::size_t(cycle) * 4; i < x.size(); ++i)
        x[i] = 5000.0f;
    const prpd_density d = fold(x, fs, 50);
    EXPECT_EQ(d.mains_hz, 50);
    EXPECT_EQ(d.bins, 192);
    EXPECT_EQ(d.rows, 64);
    EXPECT_EQ(d.cycles, 4);
    ASSERT_EQ(d.counts.size(), std::size_t(64 * 192));
    for (int p = 0; p < 192; ++p) {
        SCOPED_TRACE(p);
        const int row = std::min(63, int(std::floor(64.0 * (double(p) / 191.0))));
        EXPECT_EQ(d.at(row, p), 4u);
    }
    EXPECT_EQ(d.at(0, 0), 4u);
    EXPECT_EQ(d.at(63, 191), 4u);  // y = 1 goes into the top row
    EXPECT_EQ(d.peak_count(), 4u);

    // A flat signal has no range: every bin counts in row 0.
    const prpd_density flat = fold(std::vector<float>(std::size_t(cycle) * 2, 3.0f), fs, 50);
    EXPECT_EQ(flat.cycles, 2);
    for (int p = 0; p < 192; ++p)
        EXPECT_EQ(flat.at(0, p), 2u);
    // Less than one cycle: no cycle, all counts 0.
    const prpd_density short_one = fold(std::vector<float>(std::size_t(cycle) - 1, 3.0f), fs, 50);
    EXPECT_EQ(short_one.cycles, 0);
    EXPECT_EQ(short_one.peak_count(), 0u);

    // 60 Hz at 200 kHz: ⌊n·60 / fs⌋ cycles, though the bins of the last
    // one are complete a sample before the cycle's exact end.
    const prpd_density sixty = fold(std::vector<float>(6666, 1.0f), 200000, 60);
    EXPECT_EQ(sixty.bins, 200);
    EXPECT_EQ(sixty.cycles, 1);  // 6666 samples are 1.9998 cycles
    EXPECT_EQ(sixty.at(0, 199), 1u);

    // A damaged float sample (infinite) neither sets the range nor counts.
    std::vector<float> damaged(std::size_t(cycle) * 2, 1.0f);
    damaged[20 * 5 + 3] = INFINITY;
    damaged[20 * 11 + 3] = 2.0f;
    const prpd_density kept = fold(damaged, fs, 50);
    EXPECT_EQ(kept.at(0, 5), 1u);   // the second cycle's bin 5
    EXPECT_EQ(kept.at(63, 11), 1u);
    std::uint64_t total = 0;
    for (std::uint32_t n : kept.counts)
        total += n;
    EXPECT_EQ(total, 2u * 192 - 1);
}

TEST(prpd, sixty_hz_reset_and_classification)
{
    prpd_state s;
    prpd_reset(s, 0.4, 1.0 / 60, 192000, 120, 1.0, 0.001, 3840);
    EXPECT_EQ(s.mains_hz, 60);
    EXPECT_EQ(s.cycles, 24);
    EXPECT_EQ(s.prpds.size(), std::size_t(192 * 24));

    // Ripple histories as the 50 Hz rules see them, moved to 60 Hz: a 2f
    // ripple is pulse-like (type 2), an f ripple is not (type 3), and on
    // the other mains neither is a harmonic at all.
    struct history_case {
        const char* what;
        double hz;
        int mains;
        int type;
        double acceptance;
    };
    const history_case cases[] = {{"120 Hz ripple on 60 Hz", 120, 60, 2, 0.0},
                                  {"60 Hz ripple on 60 Hz", 60, 60, 3, 100.0},
                                  {"120 Hz ripple on 50 Hz", 120, 50, 0, 100.0},
                                  {"100 Hz ripple on 60 Hz", 100, 60, 0, 100.0}};
    for (const history_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> x(2000);
        for (int k = 0; k < 2000; ++k)
            x[std::size_t(k)] = 10.0 + std::sin(2.0 * M_PI * c.hz * k * 0.0005);
        const prpd_classification r = prpd_classify(x.data(), 2000, 30.0, 30.0, 50.0, c.mains);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.grade, 0);
        EXPECT_DOUBLE_EQ(r.acceptance, c.acceptance);
        // No pulse: the level of a mean peak of 1e-8.
        EXPECT_DOUBLE_EQ(r.level_db, -66.0);
        EXPECT_EQ(r.pulses_per_cycle, 0.0);
    }
    // The old form is the 50 Hz one.
    std::vector<double> x(2000);
    for (int k = 0; k < 2000; ++k)
        x[std::size_t(k)] = 10.0 + std::sin(2.0 * M_PI * 100.0 * k * 0.0005) + (k % 20 == 5 ? 40.0 : 0.0);
    int type = -1, grade = -1;
    double acceptance = -1;
    prpd_classify(x.data(), 2000, &type, &grade, &acceptance, 30.0, 30.0, 50.0);
    const prpd_classification at50 = prpd_classify(x.data(), 2000, 30.0, 30.0, 50.0);
    EXPECT_EQ(type, at50.type);
    EXPECT_EQ(grade, at50.grade);
    EXPECT_EQ(acceptance, at50.acceptance);
    EXPECT_EQ(at50.type, 2);
    // The spikes after the first cycle's 40 values, in 50 cycles.
    EXPECT_DOUBLE_EQ(at50.pulses_per_cycle, 98.0 / 50.0);
}

TEST(mains, the_setting_and_the_choice_from_the_rms_history)
{
    struct text_case {
        const char* text;
        bool valid;
        int setting;
    };
    const text_case texts[] = {{"50", true, 50},    {"60", true, 60},  {"auto", true, k_mains_auto},
                               {"55", false, -1},   {"", false, -1},   {"Auto", false, -1},
                               {"60 ", false, -1},  {"050", false, -1}};
    for (const text_case& c : texts) {
        SCOPED_TRACE(c.text);
        int setting = -1;
        EXPECT_EQ(parse_mains_setting(c.text, &setting), c.valid);
        EXPECT_EQ(setting, c.setting);
        if (c.valid) {
            EXPECT_EQ(mains_setting_text(setting), c.text);
        }
    }
    EXPECT_EQ(mains_setting_text(55), "");

    struct history_case {
        const char* what;
        double hz[2];  // components of the history
        int chosen;
    };
    const history_case histories[] = {{"100 Hz pulses", {100, 0}, 50}, {"50 Hz", {50, 0}, 50},
                                      {"120 Hz pulses", {120, 0}, 60}, {"60 and 120 Hz", {60, 120}, 60},
                                      {"flat", {0, 0}, 50}};
    for (const history_case& c : histories) {
        SCOPED_TRACE(c.what);
        std::vector<double> x(2000, 10.0);
        for (int k = 0; k < 2000; ++k)
            for (double hz : c.hz)
                if (hz > 0)
                    x[std::size_t(k)] += std::sin(2.0 * M_PI * hz * k * 0.0005);
        EXPECT_EQ(mains_from_history(x.data(), 2000), c.chosen);
        EXPECT_EQ(resolved_mains_hz(k_mains_auto, x.data(), 2000), c.chosen);
        EXPECT_EQ(resolved_mains_hz(60, x.data(), 2000), 60);
    }
    // Too short a history to hold the bins: 50.
    const std::vector<double> tiny(10, 1.0);
    EXPECT_EQ(mains_from_history(tiny.data(), 10), 50);
}
