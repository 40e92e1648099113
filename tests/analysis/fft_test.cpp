// The real FFT in FFTPACK's packing, the three spectra and the averaged
// recording spectrum, against a direct DFT in double precision.
#include "analysis/fft.h"
#include "recording/data_frame.h"
#include "tests/analysis/analysis_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>

namespace {

// The fixed seed gives the same samples in [-1, 1) on every run, so a failing length can be
// reproduced.
std::vector<float> random_signal(int n, unsigned seed)
{
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x)
        v = d(g);
    return x;
}

// Direct sum for one bin with the negative exponent of a forward transform and no scaling. It is
// accumulated in double, so its own error is negligible beside that of the float transform under
// test. The cost is n steps per bin.
std::complex<double> dft_bin(const std::vector<float>& x, int k)
{
    const int n = int(x.size());
    std::complex<double> s = 0;
    for (int i = 0; i < n; ++i)
        s += double(x[std::size_t(i)]) * std::polar(1.0, -2.0 * M_PI * double(k) * i / n);
    return s;
}

// The FFTPACK packing of the exact transform.
std::vector<double> packed_reference(const std::vector<float>& x)
{
    const int n = int(x.size());
    std::vector<double> p(static_cast<std::size_t>(n));
    p[0] = dft_bin(x, 0).real();
    // Bin k has its real part at 2k - 1 and its imaginary part at 2k. With n = 5, bins 1 and 2
    // fill elements 1 to 4. With n = 4, bin 2 has only element 3, its real part, because index 4
    // would lie past the end; the inner test guards that.
    for (int k = 1; 2 * k - 1 < n; ++k) {
        const std::complex<double> c = dft_bin(x, k);
        p[std::size_t(2 * k - 1)] = c.real();
        if (2 * k < n)
            p[std::size_t(2 * k)] = c.imag();
    }
    return p;
}

data_frame frame_of(std::vector<float> samples)
{
    data_frame f;
    f.sample_count = int(samples.size());
    f.samples = std::move(samples);
    return f;
}

// frame_index moves the start by whole frames, so frames made with 0, 1, 2 and so on join into one
// continuous sine. A whole number of cycles per frame puts the tone exactly on a bin.
std::vector<float> sine(int n, double cycles_per_frame, double amplitude, int frame_index = 0)
{
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[std::size_t(i)] = float(amplitude * std::sin(2.0 * M_PI * cycles_per_frame * (i + double(frame_index) * n) / n));
    return x;
}

// The edges start at -1, which no expected edge equals, so a call that never wrote them would fail
// the checks on first and last.
struct spectrum_out {
    QVector<QPointF> points;
    float max = 0, min = 0;
    double first = -1, last = -1;
};

// Runs the averaged spectrum over all frames with fresh buffers. The working arrays hold n floats
// each and live only for this call; the results survive in the returned struct.
spectrum_out average_spectrum(const std::vector<data_frame>& frames, int n, int fs, int start_hz,
                              int end_hz, float scale = 1.0f)
{
    fft_buffers area(n);
    std::vector<float> frame(static_cast<std::size_t>(n)), average(static_cast<std::size_t>(n));
    spectrum_out out;
    recording_level_spectrum(frames, int(frames.size()), scale, n, frame.data(), &out.max, &out.min,
                             out.points, average.data(), area.table(), area.work(), fs, start_hz, end_hz,
                             &out.first, &out.last);
    return out;
}

} // namespace

TEST(fft, forward_transform_uses_fftpack_packing)
{
    for (int n : {2, 3, 4, 5, 8, 15, 16, 100, 1920, 2000}) {
        SCOPED_TRACE(n);
        const std::vector<float> x = random_signal(n, unsigned(n));
        const std::vector<double> expect = packed_reference(x);
        fft_buffers area(n);
        std::vector<float> frame = x;
        real_fft_forward(n, frame.data(), area.table(), area.work());
        // Rounding error grows with the number of terms summed, so the bound scales with n: 4e-6
        // for two samples, 0.004 for 2000.
        const double tolerance = 2e-6 * n;
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(frame[std::size_t(i)], expect[std::size_t(i)], tolerance) << "element " << i;
    }
}

TEST(fft, spectra_follow_their_scaling_for_even_odd_and_single_lengths)
{
    for (int n : {1, 2, 3, 7, 8, 64, 255, 3840}) {
        SCOPED_TRACE(n);
        const std::vector<float> x = random_signal(n, unsigned(100 + n));
        const std::vector<double> p = packed_reference(x);
        const int half = n / 2;
        // Bin magnitudes as the packing defines them: bin n/2 is the last
        // element alone, an imaginary part when n is odd.
        std::vector<double> mag(std::size_t(half) + 1);
        mag[0] = std::fabs(p[0]);
        for (int k = 1; k < half; ++k)
            mag[std::size_t(k)] = std::hypot(p[std::size_t(2 * k - 1)], p[std::size_t(2 * k)]);
        // For n = 7, bins 1 and 2 pair elements 1 to 4, and bin 3 takes element 6 alone; its real
        // part in element 5 enters no expected value.
        if (n > 1)
            mag[std::size_t(half)] = std::fabs(p[std::size_t(n - 1)]);

        fft_buffers area(n);
        // Each spectrum overwrites its input with its result, so each needs its own copy of x. The
        // table and work area are shared by the last two calls.
        std::vector<float> a = x, l = x, w = x;
        amplitude_spectrum(n, a.data());
        level_spectrum_db(n, l.data(), area.table(), area.work());
        power_spectrum(n, w.data(), area.table(), area.work());

        for (int k = 0; k <= half; ++k) {
            SCOPED_TRACE(k);
            const double m = mag[std::size_t(k)];
            // A sine of amplitude A on bin k has magnitude A * n / 2, which this turns into A /
            // sqrt(2), its RMS value. Bin 0 has no mirrored partner and takes no sqrt(2); bin n/2
            // does take it here.
            const double rms = (k == 0 ? 1.0 : 1.4142135623730951) * m / n;
            EXPECT_NEAR(a[std::size_t(k)], m, 2e-6 * n + 1e-5 * m);
            // A fixed error in the magnitude becomes a larger error in dB the weaker the bin is,
            // so the bound widens as m shrinks. The floor of 1e-9 prevents a division by zero.
            EXPECT_NEAR(l[std::size_t(k)], 20.0 * std::log10(rms), 1e-3 + 2e-6 * n / std::max(m, 1e-9));
            EXPECT_NEAR(w[std::size_t(k)], rms * rms, 1e-5 * rms * rms + 1e-9);
        }
    }
}

TEST(fft, buffers_are_empty_for_no_length_move_whole_and_window_has_peak_two_and_mean_one)
{
    static_assert(!std::is_copy_constructible_v<fft_buffers> && std::is_move_constructible_v<fft_buffers>);
    for (int n : {0, -4}) {
        fft_buffers none(n);
        EXPECT_TRUE(none.empty());
        EXPECT_EQ(none.table(), nullptr);
        EXPECT_EQ(none.work(), nullptr);
    }
    fft_buffers area(8);
    ASSERT_FALSE(area.empty());
    EXPECT_EQ(area.table()[0], 8);
    // Remembered before the move, so that the equal pointer afterwards proves the storage was
    // handed over and not allocated again.
    float* const work = area.work();
    fft_buffers moved = std::move(area);
    EXPECT_EQ(moved.work(), work);
    EXPECT_TRUE(area.empty());

    // The checked values agree with 1 - cos(2 * pi * i / n): 0 at the start, 1 at a quarter, 2 in
    // the middle. The cosine sums to zero over a full period, which leaves a mean of one.
    std::vector<float> w(1920);
    analysis_window(w.data(), 1920);
    EXPECT_FLOAT_EQ(w[0], 0.0f);
    EXPECT_FLOAT_EQ(w[960], 2.0f);
    EXPECT_NEAR(w[480], 1.0f, 1e-6);
    double sum = 0;
    for (float v : w)
        sum += v;
    EXPECT_NEAR(sum / 1920, 1.0, 1e-6);
}

TEST(fft, averaged_spectrum_of_a_sine_on_a_bin_approaches_its_level)
{
    // 192 kHz, 3840 samples: W = 50 Hz; 6000 Hz is bin 120.
    const int n = 3840, fs = 192000;
    const double amplitude = 0.5;
    for (int count : {1, 5, 40}) {
        SCOPED_TRACE(count);
        std::vector<data_frame> frames;
        for (int f = 0; f < count; ++f)
            frames.push_back(frame_of(sine(n, 120, amplitude / 2.0, f)));
        // Stored units times scale 2 are Pa.
        const spectrum_out s = average_spectrum(frames, n, fs, 5000, 96000, 2.0f);
        ASSERT_EQ(s.points.size(), 96000 / 50 - 5000 / 50 + 1);
        EXPECT_EQ(s.first, 5000);
        EXPECT_EQ(s.last, 96000);
        // The first point is bin 5000 / 50 = 100, so bin 120 sits at index 20.
        const QPointF peak = s.points[120 - 100];
        EXPECT_EQ(peak.x(), 6000);
        const double level = 20.0 * std::log10(amplitude / std::sqrt(2.0)) + 94.0;
        // The average starts at zero and each frame moves it a tenth of the way to the frame's
        // level. That level is 84.97 here, so one frame gives 8.50, five give 34.80 and forty give
        // 83.71.
        EXPECT_NEAR(peak.y(), level * (1.0 - std::pow(0.9, count)), 2e-3);
        EXPECT_FLOAT_EQ(s.max, float(peak.y()));
    }
}

TEST(fft, averaged_spectrum_edge_cases)
{
    // Created before any spectrum runs, because the clipping check below counts log lines through
    // it.
    analysis_home home;
    const int n = 3840;
    std::vector<data_frame> silent_first{frame_of(std::vector<float>(n, 0.0f)), frame_of(sine(n, 300, 1.0))};
    std::vector<data_frame> silent_second{frame_of(sine(n, 300, 1.0)), frame_of(std::vector<float>(n, 0.0f)),
                                          frame_of(sine(n, 300, 1.0))};
    std::vector<data_frame> empty_second{frame_of(sine(n, 300, 1.0)), frame_of({})};

    // Zeros: -inf at every bin (the level floor is 0 for silence) …
    {
        fft_buffers area(n);
        std::vector<float> zeros(n, 0.0f);
        level_spectrum_db(n, zeros.data(), area.table(), area.work());
        for (int k = 0; k <= n / 2; ++k)
            ASSERT_EQ(zeros[std::size_t(k)], -std::numeric_limits<float>::infinity()) << k;
    }
    // … which stops the averaging before the first frame, so the band
    // shows the initial zeros.
    spectrum_out s = average_spectrum(silent_first, n, 192000, 5000, 96000);
    ASSERT_EQ(s.points.size(), 1821);
    for (const QPointF& p : s.points)
        ASSERT_EQ(p.y(), 0.0);

    // A silent frame later keeps what came before it: exactly one frame.
    const spectrum_out one = average_spectrum({silent_second[0]}, n, 192000, 5000, 96000);
    // The third frame is loud again, yet must not count. Were the silent frame merely skipped, the
    // sine's weight would be 1 - 0.81 = 0.19 instead of 0.1.
    s = average_spectrum(silent_second, n, 192000, 5000, 96000);
    EXPECT_EQ(s.points, one.points);
    // A frame without samples counts as silent.
    s = average_spectrum(empty_second, n, 192000, 5000, 96000);
    EXPECT_EQ(s.points, one.points);

    // fs not a multiple of n: multiples of the truncated width (52 Hz).
    s = average_spectrum({frame_of(sine(n, 300, 1.0))}, n, 200000, 5000, 100000);
    ASSERT_FALSE(s.points.isEmpty());
    // 200000 / 3840 truncates to 52 and 5000 / 52 to 96, so the band begins at 4992 Hz, just below
    // the requested start.
    EXPECT_EQ(s.first, 96 * 52);
    for (int i = 0; i < s.points.size(); ++i)
        ASSERT_EQ(s.points[i].x(), (96 + i) * 52);
    // 100000 / 52 = 1923 lies past the last bin, 1920: clipped to it.
    EXPECT_EQ(s.last, 1920 * 52);
    EXPECT_EQ(home.log_count("recording_level_spectrum freqRangeEnd:100000 clipped to 99840"), 1);

    // Start above end: no points, extremes at their initial values.
    s = average_spectrum({frame_of(sine(n, 300, 1.0))}, n, 192000, 9000, 8000);
    EXPECT_TRUE(s.points.isEmpty());
    // With no point to update them, the extremes stay inverted, max below min.
    EXPECT_EQ(s.max, -std::numeric_limits<float>::max());
    EXPECT_EQ(s.min, std::numeric_limits<float>::max());
}
