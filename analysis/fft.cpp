#include "analysis/fft.h"

#include "analysis/fast_math.h"
#include "analysis/fft_kernels.h"
#include "analysis/prefetch.h"
#include "core/log.h"
#include "recording/data_frame.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace {

// FFTW's planner is not thread-safe; executing a finished plan is. Plans are
// never destroyed, so a pointer handed out stays valid for the process.
std::mutex g_plan_lock;
std::map<std::pair<int, bool>, fftwf_plan>& plan_cache()
{
    // Never destroyed either: a map torn down at exit would leave the plans
    // it held unreachable, which the leak checker of the fuzz build reports.
    static auto* cache = new std::map<std::pair<int, bool>, fftwf_plan>;
    return *cache;
}

// Under g_plan_lock.
bool import_wisdom()
{
    const bool imported = fftwf_import_wisdom_from_string(k_fft_wisdom) != 0;
    if (!imported)
        log_printf("fft wisdom refused by %s: plans are estimated", fftwf_version);
    return imported;
}

fftwf_plan make_plan(int n, bool unaligned)
{
    std::lock_guard<std::mutex> lock(g_plan_lock);
    static const bool wisdom = import_wisdom();
    (void)wisdom;
    auto& cache = plan_cache();
    auto found = cache.find({n, unaligned});
    if (found != cache.end())
        return found->second;
    float* in = fftwf_alloc_real(std::size_t(n));
    fftwf_complex* out = fftwf_alloc_complex(std::size_t(n / 2 + 1));
    // Measured plans take seconds per length to make, estimated ones
    // milliseconds; the wisdom gives the usual lengths measured plans at
    // once, and other lengths are estimated.
    const unsigned flags = FFTW_ESTIMATE | (unaligned ? FFTW_UNALIGNED : 0u);
    fftwf_plan plan = in && out ? fftwf_plan_dft_r2c_1d(n, in, out, flags) : nullptr;
    fftwf_free(in);
    fftwf_free(out);
    if (!plan) {
        log_printf("fft plan n:%d failed", n);
        return nullptr;
    }
    cache.emplace(std::make_pair(n, unaligned), plan);
    return plan;
}

// The last plan each thread used, so the steady state takes no lock.
struct plan_memo {
    int n = 0;
    fftwf_plan plan = nullptr;
};

fftwf_plan plan_for(int n, bool unaligned)
{
    thread_local plan_memo memo[2];
    plan_memo& m = memo[unaligned ? 1 : 0];
    if (m.plan && m.n == n)
        return m.plan;
    m.plan = make_plan(n, unaligned);
    m.n = n;
    return m.plan;
}

// Per-bin one-sided power times n*n: c0^2, 2(re^2 + im^2), 2 * element(n-1)^2,
// the common core of the three spectra; written to dst[lo … hi]. Returns
// the sum of what it wrote.
TAQS_VECTOR_CLONES
float scaled_bin_power(const float* c, int n, int lo, int hi, float* dst)
{
    const int half = n / 2;
    int k = lo;
    float sum = 0.0f;
    if (k == 0 && hi >= 0) {
        dst[0] = c[0] * c[0];
        sum = dst[0];
        k = 1;
    }
    const int inner_end = std::min(hi, half - 1);
#pragma omp simd reduction(+ : sum)
    for (int j = k; j <= inner_end; ++j) {
        dst[j] = 2.0f * (c[2 * j] * c[2 * j] + c[2 * j + 1] * c[2 * j + 1]);
        sum += dst[j];
    }
    if (hi >= half && half >= 1 && lo <= half) {
        const float last = fft_last_element(c, n);
        dst[half] = 2.0f * last * last;
        sum += dst[half];
    }
    return sum;
}

// An aligned array of n floats, kept while n stays the same.
struct aligned_area {
    std::unique_ptr<float[], fft_buffers::aligned_free> data;
    int size = 0;
    float* get(int n)
    {
        if (n != size) {
            data.reset(fftwf_alloc_real(std::size_t(n)));
            size = n;
        }
        return data.get();
    }
};

} // namespace

float fft_power_floor(double energy, int n)
{
    return float(energy * double(n) * 0x1p-48);
}

void fft_apply_floor(float* p, int lo, int hi, float floor)
{
#pragma omp simd
    for (int k = lo; k <= hi; ++k)
        p[k] = std::max(p[k], floor);
}

double fft_frame_energy(const float* x, int n)
{
    double sum = 0.0;
#pragma omp simd reduction(+ : sum)
    for (int i = 0; i < n; ++i)
        sum += double(x[i]) * double(x[i]);
    return sum;
}

void fft_r2c(int n, const float* in, float* out)
{
    const bool unaligned = fftwf_alignment_of(const_cast<float*>(in)) != 0
                           || fftwf_alignment_of(out) != 0;
    fftwf_plan plan = plan_for(n, unaligned);
    if (!plan) {
        // Out of memory for the plan: an all-zero transform reads as silence.
        std::memset(out, 0, 2 * (std::size_t(n) / 2 + 1) * sizeof(float));
        return;
    }
    fftwf_execute_dft_r2c(plan, const_cast<float*>(in), reinterpret_cast<fftwf_complex*>(out));
}

void fft_buffers::aligned_free::operator()(float* p) const
{
    fftwf_free(p);
}

fft_buffers::fft_buffers(int n)
{
    if (n < 1)
        return;
    work_.reset(fftwf_alloc_real(2 * std::size_t(n) + 15));
    if (!work_)
        return;
    try {
        table_.assign(std::size_t(n) + 15, 0);
    } catch (const std::bad_alloc&) {
        // Both or neither: the callers check the area and log.
        work_.reset();
        return;
    }
    table_[0] = n;
    std::memset(work_.get(), 0, (2 * std::size_t(n) + 15) * sizeof(float));
}

void real_fft_forward(int n, float* frame, int* /*table*/, float* work)
{
    if (n < 2)
        return;
    fft_r2c(n, frame, work);
    // FFTPACK drops the always-zero imaginary part of bin 0, so the
    // interleaved output moves down by one element after the DC term.
    frame[0] = work[0];
    std::memcpy(frame + 1, work + 2, std::size_t(n - 1) * sizeof(float));
}

void analysis_window(float* values, int n)
{
    for (int i = 0; i < n; ++i)
        values[i] = float(1.0 - std::cos(2.0 * M_PI * i / n));
}

void amplitude_spectrum(int n, float* frame)
{
    if (n < 1)
        return;
    if (n == 1) {
        frame[0] = std::fabs(frame[0]);
        return;
    }
    // One work area per thread, kept until a call comes with another n.
    thread_local aligned_area work;
    float* c = work.get(2 * n + 15);
    if (!c) {
        std::fill(frame, frame + n / 2 + 1, 0.0f);
        return;
    }
    fft_r2c(n, frame, c);
    const int half = n / 2;
    frame[0] = std::fabs(c[0]);
#pragma omp simd
    for (int k = 1; k < half; ++k)
        frame[k] = std::sqrt(c[2 * k] * c[2 * k] + c[2 * k + 1] * c[2 * k + 1]);
    frame[half] = std::fabs(fft_last_element(c, n));
}

namespace {

// frame energy and dst = src * scale in one pass. The energy only sets the
// rounding floor, so a float sum is precise enough.
TAQS_VECTOR_CLONES
float scale_copy(const float* src, int n, float scale, float* dst)
{
    float energy = 0.0f;
#pragma omp simd reduction(+ : energy)
    for (int i = 0; i < n; ++i) {
        dst[i] = src[i] * scale;
        energy += dst[i] * dst[i];
    }
    return energy;
}

// Levels in dB of bins lo … hi of the interleaved transform c of n samples,
// held at `floor` (in the units of |X|^2), plus `offset`. Returns a probe
// that is 0 when every level is finite and NaN otherwise (x - x).
TAQS_VECTOR_CLONES
float band_levels(const float* c, int n, int lo, int hi, float floor, float offset, float* level)
{
    const int half = n / 2;
    // 10 * log10(p) = 10 * log10(2) * log2(p).
    constexpr float db_per_octave = 3.0102999566398120f;
    auto db = [&](float p) { return db_per_octave * fast_log2f(std::max(p, floor)) + offset; };
    float probe = 0.0f;
    int k0 = lo;
    if (k0 == 0) {
        level[0] = db(c[0] * c[0]);
        probe += level[0] - level[0];
        k0 = 1;
    }
    const int k1 = std::min(hi, half - 1);
#pragma omp simd reduction(+ : probe)
    for (int k = k0; k <= k1; ++k) {
        const float re = c[2 * k], im = c[2 * k + 1];
        level[k] = db(2.0f * (re * re + im * im));
        probe += level[k] - level[k];
    }
    if (hi >= half && half >= k0) {
        const float last = fft_last_element(c, n);
        level[half] = db(2.0f * last * last);
        probe += level[half] - level[half];
    }
    return probe;
}

TAQS_VECTOR_CLONES
void average_levels(float* average, const float* level, int lo, int hi)
{
#pragma omp simd
    for (int k = lo; k <= hi; ++k)
        average[k] = (level[k] + 94.0f + 9.0f * average[k]) / 10.0f;
}

// The levels of bins lo … hi from their powers (held at `floor`, plus
// `offset`) folded straight into the average, for powers known to be
// positive, normal and finite: no special case of the logarithm, no
// level array, no finiteness probe.
TAQS_VECTOR_CLONES
void average_normal_levels(float* average, const float* power, int lo, int hi, float floor,
                           float offset)
{
    constexpr float db_per_octave = 3.0102999566398120f;
#pragma omp simd
    for (int k = lo; k <= hi; ++k) {
        const float level = db_per_octave * fast_log2f_normal(std::max(power[k], floor)) + offset;
        average[k] = (level + 94.0f + 9.0f * average[k]) / 10.0f;
    }
}

// average_normal_levels in sixteen pieces, each followed by a sixteenth of
// the prefetch of the next frame's samples (null: none); the pass is
// arithmetic enough to hide the fetch.
void average_normal_levels_fetching(float* average, const float* power, int lo, int hi, float floor,
                                    float offset, const std::vector<float>* next)
{
    constexpr int pieces = 16;
    share_fetch fetch(next, pieces);
    const long long span = hi - lo + 1;
    for (int i = 0; i < pieces; ++i) {
        const int first = lo + int(span * i / pieces);
        const int last = lo + int(span * (i + 1) / pieces) - 1;
        average_normal_levels(average, power, first, last, floor, offset);
        fetch.next_share();
    }
}

// Whether every power of a frame of n samples with this energy (sum of
// squares), and of the same frame times the scale (energy `scaled`), lies
// between the normal floats and a safe distance below the largest: the
// floor 2^-48 n E of single precision keeps them up, |X|^2 <= n E down.
// Nearly every frame qualifies; silence, NaN and infinities do not.
bool powers_normal(double energy, double scaled, int n)
{
    constexpr double low = 1e-30, high = 1e37;
    const double floor_factor = double(n) * 0x1p-48, peak_factor = 2.0 * double(n);
    return energy * floor_factor >= low && energy * peak_factor <= high
        && scaled * floor_factor >= low && scaled * peak_factor <= high;
}

} // namespace

void level_spectrum_db(int n, float* frame, int* /*table*/, float* work)
{
    if (n < 1)
        return;
    if (n == 1) {
        frame[0] = 20.0f * std::log10(std::fabs(frame[0]));
        return;
    }
    const double energy = fft_frame_energy(frame, n);
    fft_r2c(n, frame, work);
    band_levels(work, n, 0, n / 2, fft_power_floor(energy, n), float(-20.0 * std::log10(double(n))), frame);
}

void power_spectrum(int n, float* frame, int* /*table*/, float* work)
{
    if (n < 1)
        return;
    if (n == 1) {
        frame[0] = frame[0] * frame[0];
        return;
    }
    const double energy = fft_frame_energy(frame, n);
    fft_r2c(n, frame, work);
    const int half = n / 2;
    scaled_bin_power(work, n, 0, half, frame);
    fft_apply_floor(frame, 0, half, fft_power_floor(energy, n));
    const float inv = float(1.0 / (double(n) * double(n)));
#pragma omp simd
    for (int k = 0; k <= half; ++k)
        frame[k] *= inv;
}

void recording_level_spectrum(const std::vector<data_frame>& frames, int frame_count, float scale,
                              int n, float* work_frame, float* out_max, float* out_min,
                              QVector<QPointF>& series, float* average, int* /*table*/, float* work,
                              int fs, int range_start_hz, int range_end_hz,
                              double* out_first_hz, double* out_last_hz)
{
    *out_max = -std::numeric_limits<float>::max();
    *out_min = std::numeric_limits<float>::max();
    if (n < 1)
        return;
    std::fill(average, average + n, 0.0f);
    const int width = fs / n;
    if (width < 1) {
        log_printf("recording_level_spectrum bin width fs:%d n:%d", fs, n);
        return;
    }
    const int half = n / 2;
    const int k_start = std::max(0, range_start_hz / width);
    int k_end = range_end_hz / width;
    if (k_end > half) {
        log_printf("recording_level_spectrum freqRangeEnd:%d clipped to %d", range_end_hz, half * width);
        k_end = half;
    }
    *out_first_hz = double(k_start) * width;
    *out_last_hz = *out_first_hz;
    if (k_end < k_start)
        return;

    const int count = std::min<int>(frame_count, int(frames.size()));
    const float offset = float(-20.0 * std::log10(double(n)));
    // A whole frame of even length is transformed as stored and the scale
    // enters as its level, 20 log10 |scale| dB: the same levels without a
    // scaled copy of the frame, and the frame's energy comes from its bin
    // powers (Parseval: n E = sum of the one-sided powers with the Nyquist
    // bin counted once) instead of another pass over the samples. A frame
    // whose powers are not all normal goes the general way below.
    const double gain_db = 20.0 * std::log10(std::fabs(double(scale)));
    const float stored_offset = float(-20.0 * std::log10(double(n)) + gain_db);
    const double scale_squared = double(scale) * double(scale);
    const bool stored_transform = n > 1 && n % 2 == 0 && std::isfinite(gain_db);
    for (int f = 0; f < count; ++f) {
        const data_frame& frame = frames[std::size_t(f)];
        const int have = std::min<int>(n, int(frame.samples.size()));
        if (stored_transform && have == n) {
            fft_r2c(n, frame.samples.data(), work);
            const float sum = scaled_bin_power(work, n, 0, half, work_frame);
            const double energy = (double(sum) - 0.5 * double(work_frame[half])) / double(n);
            if (powers_normal(energy, energy * scale_squared, n)) {
                average_normal_levels_fetching(average, work_frame, k_start, k_end,
                                               fft_power_floor(energy, n), stored_offset,
                                               f + 1 < count ? &frames[std::size_t(f) + 1].samples : nullptr);
                continue;
            }
        }
        const float energy = scale_copy(frame.samples.data(), have, scale, work_frame);
        std::fill(work_frame + have, work_frame + n, 0.0f);

        float* level = work_frame;  // the band's levels replace the samples
        float probe;
        if (n == 1) {
            level[0] = 20.0f * std::log10(std::fabs(work_frame[0]));
            probe = level[0] - level[0];
        } else {
            fft_r2c(n, work_frame, work);
            probe = band_levels(work, n, k_start, k_end, fft_power_floor(energy, n), offset, level);
        }
        if (probe != 0.0f)
            break;
        average_levels(average, level, k_start, k_end);
    }

    series.reserve(series.size() + (k_end - k_start + 1));
    for (int k = k_start; k <= k_end; ++k) {
        const double x = double(k_start) * width + double(k - k_start) * width;
        series.append(QPointF(x, average[k]));
        *out_min = std::min(*out_min, average[k]);
        *out_max = std::max(*out_max, average[k]);
        *out_last_hz = x;
    }
}
