// The spectrogram: its geometry, colour map, row reduction, painting and
// buffer reuse. Its values are checked against numpy in oracle_test.
#include "analysis/fft.h"
#include "analysis/spectrogram.h"
#include "recording/data_frame.h"
#include "tests/analysis/analysis_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>

namespace {

std::vector<data_frame> sine_frames(int count, int samples, int fs, double hz, double noise = 0.0)
{
    std::mt19937 g(3);
    std::normal_distribution<double> d(0.0, 1.0);
    std::vector<data_frame> frames(static_cast<std::size_t>(count));
    long long n = 0;
    for (data_frame& f : frames) {
        f.samples.resize(std::size_t(samples));
        for (float& v : f.samples)
            v = float(1000.0 * std::sin(2.0 * M_PI * hz * double(n++) / fs) + noise * d(g));
        f.sample_count = samples;
    }
    return frames;
}

// The value matrix computed straight from the rules in double precision
// (segments across frames, windowed power held at the single-precision
// floor, smoothing, mean of four logarithms), on frames of equal length;
// the transform is the library's own, checked in fft_test.
std::vector<double> reference_values(const std::vector<data_frame>& frames, int fs, int start_hz,
                                     int end_hz, int& rows, int& columns)
{
    const int nf = 1920, hop = 960, s = int(frames[0].samples.size());
    const int wb = fs / nf, ks = start_hz / wb, ke = end_hz / wb;
    rows = ke - ks;
    columns = ((s * int(frames.size()) - nf) / hop + 1) / 4;
    columns -= columns % 4;
    std::vector<float> stream;
    for (const data_frame& f : frames)
        stream.insert(stream.end(), f.samples.begin(), f.samples.end());
    std::vector<float> window(nf);
    analysis_window(window.data(), nf);
    fft_buffers area(nf);
    std::vector<double> smoothed(std::size_t(nf / 2), 0.0), sum(std::size_t(nf / 2), 0.0);
    std::vector<double> values(std::size_t(rows) * std::size_t(columns));
    int segment = 0;
    for (int l = 0; l < int(frames.size()); ++l) {
        std::vector<int> starts;
        if (l > 0)
            starts.push_back(l * s - hop);
        for (int t = 0; t <= s - nf; t += hop)
            starts.push_back(l * s + t);
        for (int at : starts) {
            std::vector<float> x(nf);
            double energy = 0;
            for (int i = 0; i < nf; ++i) {
                x[std::size_t(i)] = stream[std::size_t(at + i)] * window[std::size_t(i)];
                energy += double(x[std::size_t(i)]) * x[std::size_t(i)];
            }
            real_fft_forward(nf, x.data(), area.table(), area.work());
            const double floor = energy * nf * 0x1p-48 / (double(nf) * nf);
            for (int k = ks; k < ke; ++k) {
                const double re = x[std::size_t(2 * k - 1)], im = x[std::size_t(2 * k)];
                const double p = std::max(2.0 * (re * re + im * im) / (double(nf) * nf), floor);
                smoothed[std::size_t(k)] = segment == 0 ? p : (9.0 * smoothed[std::size_t(k)] + p) / 10.0;
                sum[std::size_t(k)] = (segment % 4 == 0 ? 0.0 : sum[std::size_t(k)]) + std::log10(smoothed[std::size_t(k)]);
            }
            const int column = segment / 4;
            if (segment % 4 == 3 && column < columns)
                for (int k = ks; k < ke; ++k)
                    values[std::size_t(rows + ks - k - 1) * columns + column] = sum[std::size_t(k)] / 4.0;
            ++segment;
        }
    }
    return values;
}

} // namespace

TEST(spectrogram, colour_map_runs_violet_blue_cyan_green_yellow_red)
{
    struct row {
        int index, r, g, b;
    };
    const row rows[] = {{0, 128, 0, 255},   {1, 128, 0, 255},   {2, 126, 0, 255},  {51, 3, 0, 255},
                        {52, 0, 1, 255},    {102, 0, 251, 255}, {103, 0, 255, 252}, {153, 0, 255, 2},
                        {154, 3, 255, 0},   {204, 253, 255, 0}, {205, 255, 251, 0}, {254, 255, 6, 0},
                        {255, 255, 0, 0}};
    const unsigned char* map = stft_colormap();
    for (const row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(map[3 * r.index], r.r);
        EXPECT_EQ(map[3 * r.index + 1], r.g);
        EXPECT_EQ(map[3 * r.index + 2], r.b);
    }
}

TEST(spectrogram, geometry_follows_frames_rate_and_range)
{
    analysis_home home;
    struct geometry_case {
        const char* what;
        int frames, samples, fs, start_hz, end_hz;
        int width, height;
    };
    const geometry_case cases[] = {
        // 7 segments make one group, rounded down to no column.
        {"two frames of 3840", 2, 3840, 192000, 5000, 96000, 0, 910},
        {"ten frames: 39 segments, 9 groups, 8 columns", 10, 3840, 192000, 5000, 96000, 8, 910},
        // Wb = 104 Hz: rows 48 … 922.
        {"200 kHz", 10, 4000, 200000, 5000, 96000, 8, 875},
        // fs / 2 is bin 961: clipped to the last power bin, 960.
        {"200 kHz to fs / 2", 10, 4000, 200000, 5000, 100000, 8, 912},
        {"end past fs / 2 is clipped", 10, 3840, 192000, 5000, 150000, 8, 960 - 50},
        {"start above end", 10, 3840, 192000, 9000, 8000, 0, 0},
        {"one row", 10, 3840, 192000, 5000, 5100, 8, 1},
    };
    for (const geometry_case& c : cases) {
        SCOPED_TRACE(c.what);
        stft_work work;
        stft_result result;
        EXPECT_EQ(stft_compute(sine_frames(c.frames, c.samples, c.fs, 20000), c.frames, c.fs, c.start_hz,
                               c.end_hz, 0, work, result), 0);
        EXPECT_EQ(result.width, c.width);
        EXPECT_EQ(result.height, c.height);
    }
    EXPECT_EQ(home.log_count("stft range 5000~150000 Hz clipped to bins 50~960"), 1);
    EXPECT_EQ(home.log_count("stft range 5000~100000 Hz clipped to bins 48~960"), 1);
    EXPECT_EQ(home.log_count("stft no rows 9000~8000 Hz"), 1);
}

TEST(spectrogram, a_tone_lights_its_row_and_the_display_height_reduces_by_maxima)
{
    analysis_home home;
    const std::vector<data_frame> frames = sine_frames(20, 3840, 192000, 20000, 1.0);
    stft_work work;
    stft_result full, reduced;
    ASSERT_EQ(stft_compute(frames, 20, 192000, 5000, 96000, 0, work, full), 0);
    ASSERT_EQ(full.width, 16);
    ASSERT_EQ(full.height, 910);
    const std::vector<float> values = work.values;
    // 20 kHz is bin 200, row 959 - 200.
    for (int c = 0; c < full.width; ++c) {
        int best = 0;
        for (int r = 1; r < full.height; ++r)
            if (values[std::size_t(r * full.width + c)] > values[std::size_t(best * full.width + c)])
                best = r;
        ASSERT_EQ(best, 759) << "column " << c;
        ASSERT_LE(values[std::size_t(best * full.width + c)], full.max) << "column " << c;
    }
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), full.max);
    // The image is the colour map of the values.
    const unsigned char* map = stft_colormap();
    const int hottest = int(std::max_element(values.begin(), values.end()) - values.begin());
    EXPECT_EQ(0, std::memcmp(&work.image[std::size_t(hottest) * 3], map + 255 * 3, 3));

    // The work area moves whole to another owner, which goes on with it.
    static_assert(!std::is_copy_constructible_v<stft_work> && std::is_move_constructible_v<stft_work>);
    stft_work moved = std::move(work);
    ASSERT_EQ(stft_compute(frames, 20, 192000, 5000, 96000, 100, moved, reduced), 0);
    EXPECT_EQ(reduced.height, 100);
    EXPECT_EQ(reduced.min, full.min);
    EXPECT_EQ(reduced.max, full.max);
    const double g = 910.0 / 100;
    for (int r = 0; r < 100; ++r) {
        const int first = int(std::lround(r * g)), last = std::min(909, int(std::lround((r + 1) * g)));
        for (int c = 0; c < 16; ++c) {
            float m = -std::numeric_limits<float>::infinity();
            for (int s = first; s <= last; ++s)
                m = std::max(m, values[std::size_t(s * 16 + c)]);
            ASSERT_EQ(moved.values[std::size_t(r * 16 + c)], m) << r << "," << c;
        }
    }
    // Same size again: nothing is reallocated, before or after the move; a larger display height
    // leaves the rows as they are.
    ASSERT_EQ(stft_compute(frames, 20, 192000, 5000, 96000, 2000, moved, reduced), 0);
    EXPECT_EQ(reduced.height, 910);
    EXPECT_EQ(home.log_count("stft_data alloc"), 1);
    EXPECT_EQ(home.log_count("stft_image alloc"), 1);
    EXPECT_EQ(home.log_count("frame_signal_copy_stft fft_mem_free_stft alloc"), 1);
    EXPECT_EQ(home.log_count("stft min:"), 3);
}

TEST(spectrogram, silence_and_flat_values_paint_entry_zero)
{
    analysis_home home;
    const unsigned char* map = stft_colormap();
    // Silence, and a constant signal: its windowed segments have power in
    // bins 0 and 1 only, far below the rows, so every value is the same.
    for (float level : {0.0f, 250.0f, -3.7f}) {
        SCOPED_TRACE(level);
        std::vector<data_frame> frames(12);
        for (data_frame& f : frames)
            f.samples.assign(3840, level);
        stft_work work;
        stft_result result;
        ASSERT_EQ(stft_compute(frames, 12, 192000, 5000, 96000, 0, work, result), 0);
        ASSERT_EQ(result.width, 8);
        EXPECT_EQ(result.min, result.max);
        for (std::size_t i = 0; i < std::size_t(result.width * result.height); ++i)
            ASSERT_EQ(0, std::memcmp(&work.image[3 * i], map, 3)) << i;
    }

    // Painting: equal extremes, NaN and -inf go to entry 0, the ends clamp.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct paint_case {
        float value, min, max;
        int index;
    };
    const paint_case cases[] = {{1.0f, 1.0f, 1.0f, 0}, {nan, 0.0f, 1.0f, 0},  {-inf, 0.0f, 1.0f, 0},
                                {0.5f, 0.0f, 1.0f, 127}, {1.0f, 0.0f, 1.0f, 255}, {2.0f, 0.0f, 1.0f, 255},
                                {-1.0f, 0.0f, 1.0f, 0}, {inf, 0.0f, 1.0f, 255}};
    for (const paint_case& c : cases) {
        SCOPED_TRACE(c.value);
        unsigned char rgb[3];
        stft_paint(&c.value, 1, 1, c.min, c.max, rgb);
        EXPECT_EQ(0, std::memcmp(rgb, map + 3 * c.index, 3));
    }
}

TEST(spectrogram, frames_shorter_than_the_first_never_read_outside_a_frame)
{
    std::vector<data_frame> frames = sine_frames(12, 3840, 192000, 10000, 1.0);
    for (int f = 5; f < 10; ++f)
        frames[std::size_t(f)].samples.resize(f == 6 ? 0 : 500);
    stft_work work;
    stft_result result;
    ASSERT_EQ(stft_compute(frames, 12, 192000, 5000, 96000, 0, work, result), 0);
    ASSERT_EQ(result.width, 8);
    // 3 + 4 * 4 segments before the short frames, 3 + 4 after them: six
    // columns; the two the segments could not reach take the minimum.
    for (int r = 0; r < result.height; ++r) {
        ASSERT_EQ(work.values[std::size_t(r * 8 + 6)], result.min);
        ASSERT_EQ(work.values[std::size_t(r * 8 + 7)], result.min);
    }
}

TEST(spectrogram, silent_stretches_follow_the_rules_on_both_sides)
{
    // Silence at the start and in the middle: segments of zero power in
    // between segments of a tone in noise, the smoothing carried through.
    struct silence_case {
        const char* what;
        int first_silent, last_silent;
    };
    const silence_case cases[] = {{"none", -1, -1}, {"middle", 6, 9}, {"start", 0, 2}, {"end", 17, 19}};
    for (const silence_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<data_frame> frames = sine_frames(20, 3840, 192000, 20000, 3.0);
        for (int f = c.first_silent; f >= 0 && f <= c.last_silent; ++f)
            std::fill(frames[std::size_t(f)].samples.begin(), frames[std::size_t(f)].samples.end(), 0.0f);
        int rows = 0, columns = 0;
        const std::vector<double> expect = reference_values(frames, 192000, 5000, 96000, rows, columns);
        stft_work work;
        stft_result result;
        ASSERT_EQ(stft_compute(frames, 20, 192000, 5000, 96000, 0, work, result), 0);
        ASSERT_EQ(result.width, columns);
        ASSERT_EQ(result.height, rows);
        for (std::size_t i = 0; i < expect.size(); ++i) {
            const float got = work.values[i];
            if (std::isinf(expect[i])) {
                ASSERT_EQ(got, -std::numeric_limits<float>::infinity()) << i;
                continue;
            }
            // Single precision: a few 1e-5 in the logarithm near the
            // strongest values, more far below them.
            ASSERT_NEAR(got, expect[i], 2e-4 + 1e-5 * std::fabs(expect[i] - result.max) * 10) << i;
        }
    }
}

TEST(spectrogram, a_fixed_span_paints_from_the_noise_floor_and_reports_its_levels)
{
    // A real spectrogram, then its values replaced by a known ramp: 0, 0.1,
    // … 9.9 (log10 power) less one NaN, so the 5th percentile of the 99
    // finite values, the noise floor, is the fifth smallest: 0.4.
    std::vector<data_frame> frames = sine_frames(12, 3840, 192000, 10000, 1.0);
    stft_work work;
    stft_result result;
    ASSERT_EQ(stft_compute(frames, 12, 192000, 5000, 96000, 100, work, result), 0);
    const int cells = result.width * result.height;
    ASSERT_GE(cells, 100);
    result.width = 10;
    result.height = 10;
    for (int i = 0; i < 100; ++i)
        work.values[std::size_t(i)] = float(i) / 10.0f;
    work.values[17] = std::numeric_limits<float>::quiet_NaN();  // not counted
    result.min = 0.0f;
    result.max = 9.9f;
    EXPECT_FLOAT_EQ(stft_noise_floor(work.values.data(), 100), 0.4f);

    const std::vector<unsigned char> own = work.image;
    const stft_levels kept = stft_apply_span(work, result, 0);
    EXPECT_FALSE(kept.above_floor);
    EXPECT_DOUBLE_EQ(kept.low_db, 0.0);
    EXPECT_NEAR(kept.high_db, 99.0, 1e-4);
    EXPECT_EQ(work.image, own);

    const stft_levels fixed = stft_apply_span(work, result, 40);
    EXPECT_TRUE(fixed.above_floor);
    EXPECT_EQ(fixed.low_db, 0.0);
    EXPECT_EQ(fixed.high_db, 40.0);
    const unsigned char* map = stft_colormap();
    // 40 dB is 4 log units: the floor (0.4) paints entry 0, 4.4 and above
    // entry 255, 2.4 halfway; below the floor clamps to 0.
    struct cell_case { int cell; int index; };
    const cell_case cases[] = {{0, 0}, {4, 0}, {24, 127}, {44, 255}, {99, 255}};
    for (const cell_case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(0, std::memcmp(&work.image[std::size_t(3 * c.cell)], map + 3 * c.index, 3));
    }
    EXPECT_EQ(stft_noise_floor(nullptr, 0), 0.0f);
}
