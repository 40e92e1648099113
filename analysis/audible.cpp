#include "analysis/audible.h"

#include "core/log.h"

#include <soxr.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <complex>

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

// Calls visit(i, phasor) for i = 0 … count - 1 with phasor = exp(j step i).
// The rotating phasor is restarted from an exact value every block, so
// rounding never builds up.
template <typename Visit>
void for_each_phasor(std::size_t count, double step, Visit visit)
{
    const std::complex<double> rotation = std::polar(1.0, step);
    constexpr std::size_t block = 1024;
    for (std::size_t first = 0; first < count; first += block) {
        std::complex<double> phasor = std::polar(1.0, std::fmod(step * double(first), 2.0 * k_pi));
        const std::size_t last = std::min(count, first + block);
        for (std::size_t i = first; i < last; ++i) {
            visit(i, phasor);
            phasor *= rotation;
        }
    }
}

// Shifts the band centred on `shift_hz` to 0 Hz: the signal times
// exp(-j 2 pi shift t), as interleaved I/Q, faded in and out at its ends.
void mix_down(const float* in, std::size_t count, double fs, double shift_hz, std::vector<float>& iq)
{
    iq.resize(2 * count);
    for_each_phasor(count, -2.0 * k_pi * shift_hz / fs, [&](std::size_t i, const std::complex<double>& p) {
        iq[2 * i] = float(in[i] * p.real());
        iq[2 * i + 1] = float(in[i] * p.imag());
    });
    const std::size_t fade = std::min(count / 2, std::size_t(k_edge_fade_seconds * fs));
    for (std::size_t i = 0; i < fade; ++i) {
        const float w = float(0.5 - 0.5 * std::cos(k_pi * double(i) / double(fade)));
        for (std::size_t k : {2 * i, 2 * i + 1, 2 * (count - 1 - i), 2 * (count - 1 - i) + 1})
            iq[k] *= w;
    }
}

// The real part of the I/Q signal times exp(+j 2 pi shift t).
void mix_up_real(const std::vector<float>& iq, double fs, double shift_hz, std::vector<float>& out)
{
    out.resize(iq.size() / 2);
    for_each_phasor(out.size(), 2.0 * k_pi * shift_hz / fs, [&](std::size_t i, const std::complex<double>& p) {
        out[i] = float(iq[2 * i] * p.real() - iq[2 * i + 1] * p.imag());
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
        // f_LO and above f_LO + width), up to 48 kHz, and the band moved
        // up to 0 ... width as a real signal.
        const double centre = s.lo_hz + s.width_hz / 2;
        std::vector<float> iq, narrow;
        try {
            mix_down(samples, count, fs, centre, iq);
        } catch (const std::bad_alloc&) {
            log_printf("render_audible alloc %zu samples", 2 * count);
            return ENOMEM;
        }
        ret = resample(iq.data(), count, fs, s.width_hz, 2, narrow, "render_audible");
        if (ret == 0) {
            std::vector<float>().swap(iq);
            ret = resample(narrow.data(), narrow.size() / 2, s.width_hz, k_audible_rate, 2, iq, "render_audible");
        }
        if (ret == 0) {
            try {
                mix_up_real(iq, k_audible_rate, s.width_hz / 2, out);
            } catch (const std::bad_alloc&) {
                log_printf("render_audible alloc %zu samples", iq.size() / 2);
                ret = ENOMEM;
            }
        }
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
