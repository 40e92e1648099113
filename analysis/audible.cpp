#include "analysis/audible.h"

#include "core/log.h"

#include <soxr.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

constexpr double k_pi = 3.14159265358979323846;
constexpr double k_width_min_hz = 500;
constexpr double k_width_max_hz = 20000;
// Heterodyne: the recording's cut ends are faded in and out over 10 ms.
// Unfaded, an abrupt start is a step whose spectrum reaches into any band,
// and the narrow filter turns it into a click louder than the band's
// content, which then sets the one gain.
constexpr double k_edge_fade_seconds = 0.010;

// soxr's high quality: 20-bit precision (about 120 dB of stop-band
// rejection), pass band flat to 91.3 % of the lower Nyquist frequency and
// the stop band starting right at it, so the heterodyne's narrow
// decimation rejects all outside its band.
int resample(const float* in, std::size_t count, double in_rate, double out_rate, std::vector<float>& out,
             const char* who)
{
    const double ratio = out_rate / in_rate;
    const std::size_t capacity = std::size_t(std::ceil(double(count) * ratio)) + 16;
    try {
        out.assign(capacity, 0.0f);
    } catch (const std::bad_alloc&) {
        log_printf("%s alloc %zu samples", who, capacity);
        return ENOMEM;
    }
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    std::size_t done = 0;
    const soxr_error_t error = soxr_oneshot(in_rate, out_rate, 1, in, count, nullptr, out.data(),
                                            capacity, &done, &io, &quality, nullptr);
    if (error) {
        log_printf("%s soxr %.0f -> %.0f Hz: %s", who, in_rate, out_rate, error);
        out.clear();
        return EINVAL;
    }
    out.resize(done);
    return 0;
}

// Calls visit(i, re, im) for i = 0 … count - 1 with re + j im =
// exp(j step i). Each block of 1024 starts from an exact phase in double
// and runs on a table of the block's rotations, so rounding never builds up
// and the inner loop is plain float arithmetic. `visit` must be safe to run
// for different i at once: from `parallel_from` calls on, blocks are
// visited on two threads (a team the size of the heterodyne's I and Q
// steps, so that no thread of a larger one waits idle beside them).
template <typename Visit>
void for_each_phasor(std::size_t count, double step, std::size_t parallel_from, Visit visit)
{
    constexpr std::size_t block = 1024;
    float table_re[block], table_im[block];
    for (std::size_t k = 0; k < block; ++k) {
        table_re[k] = float(std::cos(step * double(k)));
        table_im[k] = float(std::sin(step * double(k)));
    }
    const long long blocks = (long long)((count + block - 1) / block);
#pragma omp parallel for num_threads(2) schedule(static) if (count >= parallel_from)
    for (long long b = 0; b < blocks; ++b) {
        const std::size_t first = std::size_t(b) * block;
        const double phase = std::fmod(step * double(first), 2.0 * k_pi);
        const float start_re = float(std::cos(phase)), start_im = float(std::sin(phase));
        const std::size_t n = std::min(block, count - first);
        for (std::size_t k = 0; k < n; ++k)
            visit(first + k, start_re * table_re[k] - start_im * table_im[k],
                  start_re * table_im[k] + start_im * table_re[k]);
    }
}

// The heterodyne's coarse decimation filter: soxr's high quality (120 dB
// of rejection), as a Kaiser-windowed low-pass.
constexpr double k_coarse_rejection_db = 120;

// The coarse decimation's step: the largest divisor of fs that leaves a
// rate of at least six band widths, room for the filter to fall from the
// band's edge (width / 2) to where the rate folds back onto it (rate -
// width / 2) over a short filter.
int coarse_step(int fs, double width_hz)
{
    int step = std::max(1, int(double(fs) / (6.0 * width_hz)));
    while (step > 1 && fs % step != 0)
        --step;
    return step;
}

double bessel_i0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 200 && term > sum * 1e-17; ++k) {
        const double f = x / (2.0 * k);
        term *= f * f;
        sum += term;
    }
    return sum;
}

// An odd number of low-pass taps at `fs`, flat to `pass_hz`, rejecting
// k_coarse_rejection_db from `stop_hz` on, summing to 1 (Kaiser's design).
std::vector<double> low_pass_taps(double fs, double pass_hz, double stop_hz)
{
    const double transition = (stop_hz - pass_hz) / fs;
    const double beta = 0.1102 * (k_coarse_rejection_db - 8.7);
    const int half = int(std::ceil((k_coarse_rejection_db - 7.95) / (14.36 * transition) / 2));
    const double cutoff = (pass_hz + stop_hz) / fs;  // twice the cut-off in cycles per sample
    std::vector<double> taps(std::size_t(2 * half + 1));
    double sum = 0;
    for (int k = -half; k <= half; ++k) {
        const double r = double(k) / double(half == 0 ? 1 : half);
        const double window = bessel_i0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / bessel_i0(beta);
        const double x = k_pi * cutoff * double(k);
        const double tap = cutoff * (k == 0 ? 1.0 : std::sin(x) / x) * window;
        taps[std::size_t(k + half)] = tap;
        sum += tap;
    }
    for (double& tap : taps)
        tap /= sum;
    return taps;
}

// The heterodyne's first step: the band centred on `shift_hz` moved to 0 Hz
// (the signal times exp(-j 2 pi shift t), faded in and out at its ends)
// and decimated by `step` in one pass, as its I and Q parts. Output m is
// exp(-j w m step) sum_t a[t] x[m step - half + t], with a[t] = h[t]
// exp(j w (half - t)) for the symmetric low-pass h: mixing, filtering and
// keeping every step-th sample at once, reading each input sample a few
// times rather than writing the mixed signal at the full rate.
void coarse_decimate(const float* in, std::size_t count, int fs, double shift_hz, double width_hz, int step,
                     std::vector<float>& i_part, std::vector<float>& q_part)
{
    const double rate = double(fs) / step;
    const std::vector<double> h = low_pass_taps(fs, width_hz / 2, rate - width_hz / 2);
    const std::size_t taps = h.size(), half = taps / 2;
    const double w = 2.0 * k_pi * shift_hz / fs;
    // Padded with zero taps to whole lanes of partial sums.
    constexpr std::size_t lanes = 16;
    const std::size_t padded = (taps + lanes - 1) / lanes * lanes;
    std::vector<float> a_re(padded, 0.0f), a_im(padded, 0.0f);
    for (std::size_t t = 0; t < taps; ++t) {
        a_re[t] = float(h[t] * std::cos(w * (double(half) - double(t))));
        a_im[t] = float(h[t] * std::sin(w * (double(half) - double(t))));
    }
    const std::size_t fade = std::min(count / 2, std::size_t(k_edge_fade_seconds * fs));
    std::vector<float> fade_in(fade);
    for (std::size_t i = 0; i < fade; ++i)
        fade_in[i] = float(0.5 - 0.5 * std::cos(k_pi * double(i) / double(fade)));

    const std::size_t outputs = (count + std::size_t(step) - 1) / std::size_t(step);
    i_part.resize(outputs);
    q_part.resize(outputs);
    float* out_i = i_part.data();
    float* out_q = q_part.data();
    const float* re = a_re.data();
    const float* im = a_im.data();
    const float* ramp = fade_in.data();
    for_each_phasor(outputs, -w * step, std::size_t(1) << 14, [=](std::size_t m, float c, float s) {
        const std::size_t centre = m * std::size_t(step);
        float sum_re = 0, sum_im = 0;
        if (centre >= half + fade && centre - half + padded + fade <= count) {
            // Inside the unfaded part: the taps' dot products, in
            // independent partial sums that the compiler keeps in vectors.
            const float* x = in + (centre - half);
            float part_re[lanes] = {}, part_im[lanes] = {};
            for (std::size_t t = 0; t < padded; t += lanes)
                for (std::size_t k = 0; k < lanes; ++k) {
                    part_re[k] += re[t + k] * x[t + k];
                    part_im[k] += im[t + k] * x[t + k];
                }
            for (std::size_t k = 0; k < lanes; ++k) {
                sum_re += part_re[k];
                sum_im += part_im[k];
            }
        } else {
            // Near the ends: nothing before the first sample or after the
            // last, and the fades.
            for (std::size_t t = 0; t < taps; ++t) {
                if (centre + t < half || centre + t - half >= count)
                    continue;
                const std::size_t n = centre + t - half;
                const float v =
                    in[n] * (n < fade ? ramp[n] : count - 1 - n < fade ? ramp[count - 1 - n] : 1.0f);
                sum_re += re[t] * v;
                sum_im += im[t] * v;
            }
        }
        out_i[m] = sum_re * c - sum_im * s;
        out_q[m] = sum_re * s + sum_im * c;
    });
}

// The real part of (I + j Q) times exp(+j 2 pi shift t).
void mix_up_real(const std::vector<float>& i_part, const std::vector<float>& q_part, double fs, double shift_hz,
                 std::vector<float>& out)
{
    out.resize(std::min(i_part.size(), q_part.size()));
    const float* in_i = i_part.data();
    const float* in_q = q_part.data();
    float* real = out.data();
    for_each_phasor(out.size(), 2.0 * k_pi * shift_hz / fs, std::size_t(1) << 18,
                    [in_i, in_q, real](std::size_t i, float re, float im) { real[i] = in_i[i] * re - in_q[i] * im; });
}

// The one gain: the peak to -1 dBFS, but never more than k_audible_gain_max,
// so that a band holding nothing but the filter's residue stays as quiet as
// it is instead of being raised to the level of a real tone.
double normalise_peak(std::vector<float>& out)
{
    float peak = 0;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    if (!(peak > 0) || !std::isfinite(peak))
        return 1.0;
    const double gain = std::min(std::pow(10.0, k_audible_peak_dbfs / 20.0) / peak, k_audible_gain_max);
    for (float& v : out)
        v = float(v * gain);
    return gain;
}

} // namespace

int check_audible_settings(const audible_settings& s, int fs)
{
    if (fs <= 0)
        return EINVAL;
    if (s.mode == audible_mode::expansion)
        return std::find(std::begin(k_expansion_factors), std::end(k_expansion_factors), s.factor)
                       != std::end(k_expansion_factors)
                   ? 0
                   : EINVAL;
    if (!(s.width_hz >= k_width_min_hz && s.width_hz <= k_width_max_hz))
        return EINVAL;
    if (!(s.lo_hz >= k_heterodyne_lo_min_hz && s.lo_hz <= fs / 2.0 - s.width_hz))
        return EINVAL;
    return 0;
}

int resample_signal(const float* samples, std::size_t count, double in_rate, double out_rate,
                    std::vector<float>& out)
{
    if (!(in_rate > 0) || !(out_rate > 0)) {
        log_printf("resample_signal rate %f -> %f", in_rate, out_rate);
        return EINVAL;
    }
    return resample(samples, count, in_rate, out_rate, out, "resample_signal");
}

int render_audible(const float* samples, std::size_t count, int fs, const audible_settings& s,
                   std::vector<float>& out, double* gain)
{
    out.clear();
    if (gain)
        *gain = 1.0;
    if (check_audible_settings(s, fs) != 0) {
        log_printf("render_audible settings fs:%d mode:%d lo:%.0f width:%.0f factor:%d", fs, int(s.mode), s.lo_hz,
                   s.width_hz, s.factor);
        return EINVAL;
    }
    if (count == 0)
        return 0;

    int ret = 0;
    if (s.mode == audible_mode::expansion) {
        // Played slower by the factor: the same samples taken at fs / factor.
        ret = resample(samples, count, double(fs) / s.factor, k_audible_rate, out, "render_audible");
    } else {
        // The band's centre to 0 Hz and a coarse decimation in one pass,
        // the complex decimation to the band's width (its filter rejects
        // all beyond +-width/2, that is below f_LO and above f_LO + width),
        // up to four times the width, the band moved up to 0 ... width as a
        // real signal there, and that one channel up to 48 kHz. I and Q are
        // resampled side by side.
        const double centre = s.lo_hz + s.width_hz / 2;
        const double mid_rate = std::min(4 * s.width_hz, double(k_audible_rate));
        const int step = coarse_step(fs, s.width_hz);
        std::vector<float> parts[2], narrow[2], real;
        try {
            coarse_decimate(samples, count, fs, centre, s.width_hz, step, parts[0], parts[1]);
        } catch (const std::bad_alloc&) {
            log_printf("render_audible alloc %zu samples", 2 * (count / std::size_t(step) + 1));
            return ENOMEM;
        }
        int rets[2] = {0, 0};
#pragma omp parallel for num_threads(2) schedule(static, 1)
        for (int k = 0; k < 2; ++k) {
            rets[k] = resample(parts[k].data(), parts[k].size(), double(fs) / step, s.width_hz, narrow[k],
                               "render_audible");
            if (rets[k] == 0)
                rets[k] = resample(narrow[k].data(), narrow[k].size(), s.width_hz, mid_rate, parts[k],
                                   "render_audible");
        }
        ret = rets[0] != 0 ? rets[0] : rets[1];
        if (ret == 0) {
            try {
                mix_up_real(parts[0], parts[1], mid_rate, s.width_hz / 2, real);
            } catch (const std::bad_alloc&) {
                log_printf("render_audible alloc %zu samples", parts[0].size());
                ret = ENOMEM;
            }
        }
        if (ret == 0 && mid_rate < k_audible_rate)
            ret = resample(real.data(), real.size(), mid_rate, k_audible_rate, out, "render_audible");
        else if (ret == 0)
            out.swap(real);
    }
    if (ret != 0) {
        out.clear();
        return ret;
    }
    const double g = normalise_peak(out);
    if (gain)
        *gain = g;
    return 0;
}

double audible_recording_seconds(const audible_settings& s, double audio_seconds)
{
    return s.mode == audible_mode::expansion ? audio_seconds / s.factor : audio_seconds;
}
