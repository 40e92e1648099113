// Audible renderings of an ultrasonic recording at 48 kHz: heterodyne (the
// band f_LO … f_LO + width shifted down to 0 … width, everything else
// rejected) and time expansion (the whole band slowed by a factor). The
// resampling is libsoxr's, but for the heterodyne's first, coarse
// decimation: a filter of its own with the same rejection. The input is in
// pascals; one gain scales a whole rendering so its peak sits at -1 dBFS,
// without clipping or limiting, but never by more than +40 dB, so a band
// without sound stays far below a real tone. Free functions without
// state, safe from any thread; each returns 0 or an errno-style code and
// logs its failures under its own name.
#pragma once

#include <cstddef>
#include <vector>

enum class audible_mode { heterodyne, expansion };

struct audible_settings {
    audible_mode mode = audible_mode::heterodyne;
    double lo_hz = 38000;    // heterodyne: lower edge of the band heard
    double width_hz = 4000;  // heterodyne: width of the band heard
    int factor = 10;         // expansion: 5, 10, 16 or 20
};

constexpr int k_audible_rate = 48000;
constexpr double k_audible_peak_dbfs = -1.0;
// The largest gain a rendering gets (+40 dB), pascals to full scale.
constexpr double k_audible_gain_max = 100.0;
constexpr double k_heterodyne_lo_min_hz = 20000;
constexpr int k_expansion_factors[] = {5, 10, 16, 20};

// 0 when `s` can render a recording sampled at `fs` Hz: f_LO from 20 kHz
// to fs/2 - width, a width from 500 Hz to 20 kHz, a listed factor; EINVAL
// otherwise (not logged: the caller says which input was wrong).
int check_audible_settings(const audible_settings& s, int fs);

// Renders `count` samples (Pa) taken at `fs` Hz into `out` (k_audible_rate,
// mono) and scales the result by g = min(0.891 / peak, 100), so its peak is
// at -1 dBFS at most; `gain` (may be null) receives g (1 for a silent
// rendering, which stays all zero).
// Time expansion gives count * factor * 48000 / fs samples, heterodyne
// count * 48000 / fs (each within a sample or two of rounding).
int render_audible(const float* samples, std::size_t count, int fs, const audible_settings& s,
                   std::vector<float>& out, double* gain);

// The resampling alone: `count` samples from `in_rate` to `out_rate` Hz with
// the quality the renderings use. Returns 0 or EINVAL / ENOMEM (logged).
int resample_signal(const float* samples, std::size_t count, double in_rate, double out_rate,
                    std::vector<float>& out);

// Seconds of the recording heard at `audio_seconds` of a rendering.
double audible_recording_seconds(const audible_settings& s, double audio_seconds);
