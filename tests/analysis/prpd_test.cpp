// The discharge state: geometry, folding across frames of any length, the
// scatter grid and the classification rules on constructed RMS histories.
// Recordings with bursts are classified in detail_processor_test and
// against numpy in oracle_test.
#include "analysis/prpd.h"
#include "recording/data_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

std::vector<float> noisy_stream(int n, unsigned seed)
{
    std::mt19937 g(seed);
    std::normal_distribution<float> d(0.0f, 1.0f);
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[std::size_t(i)] = 100.0f * std::sin(float(i) * 0.001f) + d(g);
    return x;
}

prpd_state fold(const std::vector<float>& x, const std::vector<int>& frame_lengths, int fs = 192000)
{
    prpd_state s;
    prpd_reset(s, 0.4, 0.02, fs, 120, 1.0, 0.001, frame_lengths.front());
    std::size_t at = 0;
    for (int n : frame_lengths) {
        prpd_add_frame(s, x.data() + at, n);
        at += std::size_t(n);
    }
    return s;
}

} // namespace

TEST(prpd, reset_sizes_follow_the_sample_rate)
{
    struct geometry {
        int fs, frame, bins, per_bin, window, hop, per_frame, history;
    };
    const geometry cases[] = {{192000, 3840, 192, 20, 192, 96, 40, 2000},
                              {200000, 4000, 200, 20, 200, 100, 40, 2000},
                              {48000, 960, 192, 5, 48, 24, 40, 2000}};
    for (const geometry& c : cases) {
        SCOPED_TRACE(c.fs);
        prpd_state s;
        prpd_reset(s, 0.4, 0.02, c.fs, 120, 1.0, 0.001, c.frame);
        EXPECT_EQ(s.bins_per_cycle, c.bins);
        EXPECT_EQ(s.samples_per_bin, c.per_bin);
        EXPECT_EQ(s.cycles, 20);
        EXPECT_EQ(s.rms_window, c.window);
        EXPECT_EQ(s.rms_hop, c.hop);
        EXPECT_EQ(s.rms_per_frame, c.per_frame);
        EXPECT_EQ(s.history_length, c.history);
        EXPECT_EQ(s.prpds.size(), std::size_t(c.bins * 20));
        EXPECT_EQ(s.grid.size(), std::size_t(c.bins * 120));
        EXPECT_EQ(s.prpds_mins[0], 3.4028235e38f);
    }
}

TEST(prpd, frames_of_any_length_fold_as_one_continuous_signal)
{
    const int total = 3840 * 12;
    const std::vector<float> x = noisy_stream(total, 5);
    const prpd_state whole = fold(x, std::vector<int>(12, 3840));
    // Lengths that are multiples of neither the bin width (20) nor the RMS
    // hop (96), including an empty frame.
    const std::vector<int> odd = {1000, 3001, 0, 7, 4513, 3840, 5999, 2, 9000, 4000, 3838,
                                  total - (1000 + 3001 + 7 + 4513 + 3840 + 5999 + 2 + 9000 + 4000 + 3838)};
    const prpd_state split = fold(x, odd);
    EXPECT_EQ(split.prpds, whole.prpds);
    EXPECT_EQ(split.prpds_maxs, whole.prpds_maxs);
    EXPECT_EQ(split.prpds_mins, whole.prpds_mins);
    EXPECT_EQ(split.index, whole.index);

    // RMS windows start every hop of the continuous signal; each window
    // ends at the latest at the end of the frame that completes it.
    std::vector<int> frame_end;
    int at = 0;
    for (int n : odd)
        frame_end.push_back(at += n);
    const int values = total / 96;
    std::vector<double> expect;
    for (int v = 0; v < values; ++v) {
        const int start = v * 96;
        int end = start + 192;
        for (int e : frame_end)
            if (e >= start + 96) {
                end = std::min(end, e);
                break;
            }
        double sum = 0;
        for (int i = start; i < end; ++i)
            sum += double(x[std::size_t(i)]) * x[std::size_t(i)];
        expect.push_back(std::sqrt(sum / (end - start)));
    }
    ASSERT_EQ(values, 480);
    const std::vector<double> h(prpd_history(split), prpd_history(split) + split.history_length);
    ASSERT_EQ(h.size(), 2000u);
    for (int v = 0; v < values; ++v)
        ASSERT_NEAR(h[h.size() - std::size_t(values) + std::size_t(v)], expect[std::size_t(v)], 1e-9) << v;
    for (std::size_t i = 0; i + std::size_t(values) < h.size(); ++i)
        ASSERT_EQ(h[i], 0.0);
    // Past a second the history holds the newest 2000 values, oldest first.
    const std::vector<float> y = noisy_stream(3840 * 60, 6);
    const prpd_state longer = fold(y, std::vector<int>(60, 3840));
    const double* newest = prpd_history(longer);
    for (int w = 0; w < 2000; ++w) {
        const int index = 60 * 40 - 2000 + w;  // 40 windows per frame
        const int start = index * 96, end = std::min(start + 192, (index / 40 + 1) * 3840);
        double sum = 0;
        for (int i = start; i < end; ++i)
            sum += double(y[std::size_t(i)]) * y[std::size_t(i)];
        ASSERT_NEAR(newest[w], std::sqrt(sum / (end - start)), 1e-9) << w;
    }
}

TEST(prpd, scatter_places_each_cell_once_and_only_written_entries_in_range)
{
    // Three cycles whose phase bin 0 is silent: zeros are real entries, so
    // the minimum is 0, and the 17 cycles never written (zeros too) must
    // not add points at the bottom of every other phase bin.
    std::vector<float> x(3840 * 3);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const int bin = int(i % 3840) / 20;
        x[i] = bin == 0 ? 0.0f : 1.0f + float(bin) / 192.0f;
    }
    prpd_state s = fold(x, {3840, 3840, 3840});
    QVector<QPointF> points;
    prpd_scatter(s, 1.875f, points);
    std::set<std::pair<int, int>> cells;
    for (const QPointF& p : points) {
        ASSERT_GE(p.y(), 0.0);
        ASSERT_LE(p.y(), 1.0);
        const int bin = int(std::lround(p.x() / 1.875));
        ASSERT_TRUE(cells.insert({bin, int(119 * p.y())}).second) << "cell taken twice";
        if (bin != 0) {
            ASSERT_GT(p.y(), 0.4) << "a never-written entry was placed at bin " << bin;
        }
    }
    EXPECT_EQ(points.size(), 192);
    int counted = 0;
    for (int c : s.prpd_row_cnt)
        counted += c;
    EXPECT_EQ(counted, points.size());

    // A flat signal has no range: nothing can be placed.
    prpd_state flat = fold(std::vector<float>(3840 * 2, 4.0f), {3840, 3840});
    QVector<QPointF> none;
    prpd_scatter(flat, 1.875f, none);
    EXPECT_TRUE(none.isEmpty());

    // An unfinished last cycle louder than every finished one lies above
    // the range and is left out.
    std::vector<float> rising(3840 * 2 + 1920, 1.0f);
    for (std::size_t i = 0; i < rising.size(); ++i)
        rising[i] = i < 3840 * 2 ? 1.0f + float(i % 3840) / 3840.0f : 50.0f;
    prpd_state partial = fold(rising, {int(rising.size())});
    QVector<QPointF> placed;
    prpd_scatter(partial, 1.875f, placed);
    EXPECT_EQ(placed.size(), 192);
}

TEST(prpd, classification_rules_on_constructed_histories)
{
    struct history_case {
        const char* what;
        double hz;         // mains component of the history
        double depth;      // its amplitude over an offset of 10
        double pulse;      // extra height of one sample every 10 ms, 0 = none
        int type, grade;
        double acceptance;
    };
    const history_case cases[] = {
        // o / b stays below 2: no pulses, mean peak 1e-8 (-66 dB).
        {"100 Hz ripple without pulses", 100, 1.0, 0, 2, 0, 0.0},
        {"50 Hz ripple without pulses", 50, 1.0, 0, 3, 0, 100.0},
        // Every 10 ms a one-sample spike: narrow pulses at 100 Hz, two per
        // cycle (rate 2 > 0.8), peak 10 + 40 (about 128 dB).
        {"spikes every 10 ms", 100, 0.0, 40, 2, 2, 100.0},
        {"white noise", 0, 0.0, 0, 0, 0, 100.0},
    };
    for (const history_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 g(11);
        std::normal_distribution<double> noise(0.0, 1.0);
        std::vector<double> x(2000);
        for (int k = 0; k < 2000; ++k) {
            const double t = k * 0.0005;
            double v = 10.0 + c.depth * std::sin(2.0 * M_PI * c.hz * t);
            if (c.hz == 0)
                v = 10.0 + noise(g);
            if (c.pulse > 0 && k % 20 == 5)
                v += c.pulse;
            x[std::size_t(k)] = v;
        }
        int type = -1, grade = -1;
        double acceptance = -1;
        prpd_classify(x.data(), 2000, &type, &grade, &acceptance, 30.0, 30.0, 50.0);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(grade, c.grade);
        EXPECT_DOUBLE_EQ(acceptance, c.acceptance);
    }
}

TEST(prpd, result_texts_name_grade_and_only_then_type)
{
    struct text_case {
        int type, grade;
        const wchar_t* grade_text;
        const wchar_t* type_text;
    };
    const text_case cases[] = {{0, 0, L"Normal", L""},      {1, 0, L"Normal", L""},
                               {1, 1, L"Moderate", L"Corona"}, {2, 2, L"Serious", L"Surface"},
                               {3, 1, L"Moderate", L"Other"},  {0, 2, L"Serious", L"Suspension"},
                               {4, 1, L"Moderate", L"kept"},   {1, 3, L"kept", L"Corona"}};
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.grade);
        data_info r;
        r.discharge_grade_text = L"kept";
        r.discharge_type_text = c.grade > 0 ? L"kept" : L"";
        r.discharge_type = c.type;
        r.discharge_malfunction_grade = c.grade;
        discharge_result_texts(r);
        EXPECT_EQ(r.discharge_grade_text, c.grade_text);
        EXPECT_EQ(r.discharge_type_text, c.type_text);
    }
}
