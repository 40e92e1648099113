#include "analysis/audible.h"

#include "core/log.h"

#include <soxr.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <numeric>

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
int resample(const float* in, std::size_t count, double in_rate, double out_rate, unsigned channels,
             std::vector<float>& out, const char* who)
{
    const double ratio = out_rate / in_rate;
    const std::size_t capacity = std::size_t(std::ceil(double(count) * ratio)) + 16;
    try {
        out.assign(capacity * channels, 0.0f);
    } catch (const std::bad_alloc&) {
        log_printf("%s alloc %zu samples", who, capacity * channels);
        return ENOMEM;
    }
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    std::size_t done = 0;
    const soxr_error_t error = soxr_oneshot(in_rate, out_rate, channels, in, count, nullptr, out.data(),
                                            capacity, &done, &io, &quality, nullptr);
    if (error) {
        log_printf("%s soxr %.0f -> %.0f Hz: %s", who, in_rate, out_rate, error);
        out.clear();
        return EINVAL;
    }
    out.resize(done * channels);
    return 0;
}

// Calls visit(i, re, im) for i = 0 … count - 1 with re + j im =
// exp(j step i). Each block of 1024 starts from an exact phase in double
// and runs on a table of the block's rotations, so rounding never builds up
// and the inner loop is plain float arithmetic. `visit` must be safe to run
// for different i at once.
template <typename Visit>
void for_each_phasor(std::size_t count, double step, Visit visit)
{
    constexpr std::size_t block = 1024;
    float table_re[block], table_im[block];
    for (std::size_t k = 0; k < block; ++k) {
        table_re[k] = float(std::cos(step * double(k)));
        table_im[k] = float(std::sin(step * double(k)));
    }
    const long long blocks = (long long)((count + block - 1) / block);
    // Blocks are independent: long signals are mixed on four threads.
#pragma omp parallel for num_threads(4) schedule(static) if (count > (std::size_t(1) << 18))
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

// The heterodyne's narrow decimation of one part (I or Q) into `out`, cut
// into `pieces` runs that overlap by 0.1 s of input on each side so that
// each run's edges (soxr starts and ends on silence) fall in the part that
// is thrown away. The cuts lie on multiples of the rate ratio's
// denominator, where every stage of soxr meets the same phase as in one
// whole run, so the pieces join to what one run gives within float
// rounding. One run when the ratio has no small integer form or the
// signal is short.
struct decimation_piece {
    std::size_t in_first = 0, in_count = 0;  // input samples of the run
    std::size_t skip = 0;                    // its output samples before out_first
    std::size_t out_first = 0, out_count = 0;
};

std::vector<decimation_piece> decimation_pieces(std::size_t count, int fs, double out_rate, int pieces)
{
    const double ratio = out_rate / fs;
    const std::size_t total = std::size_t(std::llround(double(count) * ratio));
    const long long out_hz = std::llround(out_rate);
    const long long g = out_hz > 0 && double(out_hz) == out_rate ? std::gcd((long long)fs, out_hz) : 0;
    const std::size_t p = g ? std::size_t(out_hz / g) : 0, q = g ? std::size_t(fs / g) : 0;
    const std::size_t overlap = q ? (std::size_t(fs / 10) / q + 1) * q : 0;
    if (pieces <= 1 || q == 0 || q > 16384 || count < 8 * overlap * std::size_t(pieces))
        return {decimation_piece{0, count, 0, 0, total}};
    std::vector<decimation_piece> out;
    std::size_t m = 0;
    for (int k = 0; k < pieces; ++k) {
        const std::size_t next = k + 1 == pieces ? total : (total * std::size_t(k + 1) / std::size_t(pieces)) / p * p;
        const std::size_t b = m / p * q, e = next / p * q;
        decimation_piece piece;
        piece.in_first = b > overlap ? (b - overlap) / q * q : 0;
        const std::size_t in_last = k + 1 == pieces ? count : std::min(count, e + overlap);
        piece.in_count = in_last - piece.in_first;
        piece.skip = m - piece.in_first / q * p;
        piece.out_first = m;
        piece.out_count = next - m;
        out.push_back(piece);
        m = next;
    }
    return out;
}

// Shifts the band centred on `shift_hz` to 0 Hz: the signal times
// exp(-j 2 pi shift t), as its I and Q parts, faded in and out at its ends.
void mix_down(const float* in, std::size_t count, double fs, double shift_hz, std::vector<float>& i_part,
              std::vector<float>& q_part)
{
    i_part.resize(count);
    q_part.resize(count);
    float* out_i = i_part.data();
    float* out_q = q_part.data();
    for_each_phasor(count, -2.0 * k_pi * shift_hz / fs, [in, out_i, out_q](std::size_t i, float re, float im) {
        out_i[i] = in[i] * re;
        out_q[i] = in[i] * im;
    });
    const std::size_t fade = std::min(count / 2, std::size_t(k_edge_fade_seconds * fs));
    for (std::size_t i = 0; i < fade; ++i) {
        const float w = float(0.5 - 0.5 * std::cos(k_pi * double(i) / double(fade)));
        for (std::size_t k : {i, count - 1 - i}) {
            out_i[k] *= w;
            out_q[k] *= w;
        }
    }
}

// The real part of (I + j Q) times exp(+j 2 pi shift t).
void mix_up_real(const std::vector<float>& i_part, const std::vector<float>& q_part, double fs, double shift_hz,
                 std::vector<float>& out)
{
    out.resize(std::min(i_part.size(), q_part.size()));
    const float* in_i = i_part.data();
    const float* in_q = q_part.data();
    float* real = out.data();
    for_each_phasor(out.size(), 2.0 * k_pi * shift_hz / fs, [in_i, in_q, real](std::size_t i, float re, float im) {
        real[i] = in_i[i] * re - in_q[i] * im;
    });
}

double normalise_peak(std::vector<float>& out)
{
    float peak = 0;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    if (!(peak > 0) || !std::isfinite(peak))
        return 1.0;
    const double gain = std::pow(10.0, k_audible_peak_dbfs / 20.0) / peak;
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
    return resample(samples, count, in_rate, out_rate, 1, out, "resample_signal");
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
        ret = resample(samples, count, double(fs) / s.factor, k_audible_rate, 1, out, "render_audible");
    } else {
        // The band's centre to 0 Hz, a complex decimation to the band's
        // width (its filter rejects all beyond +-width/2, that is below
        // f_LO and above f_LO + width), up to four times the width, the
        // band moved up to 0 ... width as a real signal there, and that
        // one channel up to 48 kHz. I and Q are resampled side by side.
        const double centre = s.lo_hz + s.width_hz / 2;
        const double mid_rate = std::min(4 * s.width_hz, double(k_audible_rate));
        std::vector<float> parts[2], narrow[2], real;
        try {
            mix_down(samples, count, fs, centre, parts[0], parts[1]);
        } catch (const std::bad_alloc&) {
            log_printf("render_audible alloc %zu samples", 2 * count);
            return ENOMEM;
        }
        // I and Q, each in two pieces, side by side.
        const std::vector<decimation_piece> pieces = decimation_pieces(count, fs, s.width_hz, 2);
        const int jobs = 2 * int(pieces.size());
        for (std::vector<float>& part : narrow)
            part.assign(pieces.back().out_first + pieces.back().out_count, 0.0f);
        std::vector<int> job_rets(std::size_t(jobs), 0);
#pragma omp parallel for num_threads(jobs) schedule(static, 1)
        for (int job = 0; job < jobs; ++job) {
            const int k = job % 2;
            const decimation_piece& piece = pieces[std::size_t(job / 2)];
            std::vector<float> run;
            int r = resample(parts[k].data() + piece.in_first, piece.in_count, fs, s.width_hz, 1, run,
                             "render_audible");
            if (r == 0 && run.size() < piece.skip + piece.out_count) {
                log_printf("render_audible piece of %zu gave %zu of %zu samples", piece.in_count, run.size(),
                           piece.skip + piece.out_count);
                r = EINVAL;
            }
            if (r == 0)
                std::copy_n(run.begin() + long(piece.skip), piece.out_count, narrow[k].begin() + long(piece.out_first));
            job_rets[std::size_t(job)] = r;
        }
        int rets[2] = {0, 0};
        for (int job = 0; job < jobs; ++job)
            if (job_rets[std::size_t(job)] != 0)
                rets[job % 2] = job_rets[std::size_t(job)];
#pragma omp parallel for num_threads(2) schedule(static, 1)
        for (int k = 0; k < 2; ++k)
            if (rets[k] == 0)
                rets[k] = resample(narrow[k].data(), narrow[k].size(), s.width_hz, mid_rate, 1, parts[k],
                                   "render_audible");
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
            ret = resample(real.data(), real.size(), mid_rate, k_audible_rate, 1, out, "render_audible");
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
