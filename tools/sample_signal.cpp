// The writer's signals, scales and level maps: everything a test needs to
// compute what a recording holds, without reading it.
#include "tools/sample_internal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double k_pi = 3.14159265358979323846;

// Scrambles 64 bits so that neighbouring inputs give unrelated outputs. The multiplications are
// meant to wrap, which is defined for unsigned types.
std::uint64_t mix64(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Uniform in (0, 1), a pure function of its inputs.
double uniform(std::uint32_t seed, std::uint64_t n, std::uint64_t stream)
{
    // The seed fills the upper 32 bits and the stream the lower ones, so small stream numbers
    // cannot collide with another seed. Any sample can be computed alone, in any order, with the
    // same result.
    const std::uint64_t h = mix64(mix64((static_cast<std::uint64_t>(seed) << 32) ^ stream) ^ n);
    // Keeps the top 53 bits, as many as a double holds, and divides by 2^53. The added half keeps
    // the result above 0, which the logarithm in gaussian() needs.
    return (static_cast<double>(h >> 11) + 0.5) / 9007199254740992.0;
}

// Standard normal value by Box-Muller, again a function of (seed, n).
double gaussian(std::uint32_t seed, std::uint64_t n, std::uint64_t stream)
{
    // Each normal stream uses two uniform ones: stream 1 takes 3 and 4, stream 2 takes 5 and 6. A
    // new stream number must avoid these and the 99 used for burst strength, or the values become
    // correlated.
    const double u1 = uniform(seed, n, stream * 2 + 1);
    const double u2 = uniform(seed, n, stream * 2 + 2);
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * k_pi * u2);
}

// Envelope of one burst at time tau after its start: short raised-cosine
// ramps around a flat part of `width`, so the pulse width a detector
// measures at 75 % of the peak is close to `width`.
double burst_envelope(double tau, double width)
{
    // Seconds. The squared sine reaches 75 % after two thirds of a ramp, so a 0.8 ms burst
    // measures 0.9 ms there and lasts 1.1 ms in total.
    constexpr double ramp = 0.00015;
    if (tau < 0)
        return 0;
    if (tau < ramp) {
        const double s = std::sin(0.5 * k_pi * tau / ramp);
        return s * s;
    }
    if (tau < ramp + width)
        return 1;
    if (tau < 2 * ramp + width) {
        const double c = std::cos(0.5 * k_pi * (tau - ramp - width) / ramp);
        return c * c;
    }
    return 0;
}

// Sums the bursts that cover time t, looking at the current mains cycle and the one before it. A
// burst therefore has to end before the next cycle is over.
double discharge_pa(const sample_signal_plan& s, double t, double default_width)
{
    const double period = 1.0 / s.mains_frequency;
    const double width = s.burst_width > 0 ? s.burst_width : default_width;
    const int bursts = std::max(1, s.bursts_per_cycle);
    const double cycle_pos = std::fmod(t, period);
    const auto cycle = static_cast<std::int64_t>(std::floor(t / period));
    double value = 0;
    for (int k = 0; k < bursts; ++k) {
        // Bursts are spread evenly over the cycle. Two bursts with phase 270 start at 270 and 90
        // degrees, which is 15 ms and 5 ms at 50 Hz.
        const double phase = std::fmod(s.phase + 360.0 * k / bursts, 360.0);
        const double start = phase / 360.0 * period;
        // The burst belongs to the cycle it starts in, even when it runs
        // over into the next one.
        for (int back = 0; back < 2; ++back) {
            // With `back` = 1, tau counts from the start in the previous cycle. At 50 Hz and phase
            // 350 a burst starts at 19.44 ms; 1 ms into the next cycle tau is 1.56 ms, still
            // inside a 5 ms burst.
            const double tau = cycle_pos - start + back * period;
            const double env = burst_envelope(tau, width);
            if (env <= 0)
                continue;
            // The id names the burst by its starting cycle, so its strength does not jump at the
            // cycle boundary. Ids stay distinct for up to 8 bursts per cycle. Cycle -1, reached at
            // the start of a recording, wraps to a large but fixed number.
            const std::uint64_t id = static_cast<std::uint64_t>(cycle - back) * 8 + static_cast<std::uint64_t>(k);
            const double strength = 0.82 + 0.36 * uniform(s.seed, id, 99);
            // The carrier follows t and not tau, so its phase runs on from burst to burst.
            // Strength varies between 0.82 and 1.18 of the amplitude.
            value += s.amplitude * strength * env * std::sin(2.0 * k_pi * s.frequency * t);
        }
    }
    return value;
}

} // namespace

// Works on a copy and only fills unset fields, apart from the fixed level count of family 0.
// Resolving an already resolved plan changes nothing, so callers may pass either kind. The
// resolved_* functions below expect its result.
recording_plan resolved_recording_plan(const recording_plan& plan)
{
    recording_plan r = plan;
    struct family_default { int family; const char* name; const char* version; };
    static const family_default defaults[] = {
        {0, "TavroAqsApp", "V1.0.0.55"}, {1, "TavroQuorelApp", "V2.3.1.8"},
        {2, "audiomap", "V1.4.2.19"},    {3, "R701", "V0.1.2.7"},
        {9, "R705", "V0.2.0.3"},
    };
    for (const family_default& d : defaults) {
        // Families above 2 other than 9 share the row of family 3: family 7 takes the defaults of
        // 3.
        if (d.family != (r.family >= 3 && r.family != 9 ? 3 : r.family))
            continue;
        if (r.app_name.empty())
            r.app_name = d.name;
        if (r.app_version.empty())
            r.app_version = d.version;
    }
    if (r.fs <= 0)
        r.fs = r.family == 2 ? 200000 : 192000;
    // Needs the sample rate settled above: 192000 gives 3840 samples per frame, 200000 gives 4000.
    if (r.samples_per_frame <= 0)
        r.samples_per_frame = r.fs / 50;
    if (r.level_count <= 0)
        r.level_count = r.family == 1 || r.family == 2 ? 1024 : 1200;
    if (r.family == 0)
        r.level_count = 768;
    if (r.mic_sensitivity <= 0)
        r.mic_sensitivity = r.family == 0 ? 47.31 : (r.family <= 2 ? 1.0 : 2.4372e-07);
    if (r.grab == sample_grab::automatic)
        r.grab = r.family <= 2 ? sample_grab::plain : sample_grab::both;
    return r;
}

// Expects a resolved plan, since `samples_per_frame` is still 0 in a plain one. With 12 frames and
// three overrides, the last nine keep the common length; overrides beyond `frame_count` are
// ignored.
std::vector<int> sample_frame_lengths(const recording_plan& plan)
{
    std::vector<int> lengths(static_cast<size_t>(std::max(0, plan.frame_count)), plan.samples_per_frame);
    for (size_t i = 0; i < lengths.size() && i < plan.frame_samples.size(); ++i)
        lengths[i] = plan.frame_samples[i];
    return lengths;
}

// `r` must be resolved: an unset sensitivity of 0 would divide by zero for family 0. The default
// 47.31 gives about 0.00182 Pa per unit, so 0.8 Pa is stored as roughly 441.
double resolved_pa_per_unit(const recording_plan& r)
{
    if (r.family == 0)
        return (1000.0 / r.mic_sensitivity) * 1.407374883553 * std::ldexp(1.0, -14);
    if (r.family == 1 || r.family == 2)
        return 41.666666666666664;
    return r.mic_sensitivity;
}

double sample_pa_per_unit(const recording_plan& plan)
{
    return resolved_pa_per_unit(resolved_recording_plan(plan));
}

// Depends only on the resolved plan and n, so samples can be computed in any order. Taking it
// resolved spares loops over many samples a plan copy per call, which sample_signal_pa() makes.
double resolved_signal_pa(const recording_plan& r, std::int64_t n)
{
    const sample_signal_plan& s = r.signal;
    const double t = static_cast<double>(n) / r.fs;
    const auto un = static_cast<std::uint64_t>(n);
    double value = 0;
    switch (s.kind) {
    case sample_signal::sine:
        value = s.amplitude * std::sin(2.0 * k_pi * s.frequency * t + s.phase * k_pi / 180.0);
        break;
    case sample_signal::discharge_narrow:
        value = discharge_pa(s, t, 0.0008);
        break;
    case sample_signal::discharge_wide:
        value = discharge_pa(s, t, 0.005);
        break;
    case sample_signal::noise:
        value = s.amplitude * gaussian(s.seed, un, 1);
        break;
    case sample_signal::silence:
        break;
    }
    for (const sample_tone& tone : s.extra_tones)
        value += tone.amplitude * std::sin(2.0 * k_pi * tone.frequency * t + tone.phase * k_pi / 180.0);
    // Stream 2 keeps the background independent of the main noise on stream 1, although both use
    // the same seed and sample index.
    if (s.background > 0)
        value += s.background * gaussian(s.seed, un, 2);
    return value;
}

double sample_signal_pa(const recording_plan& plan, std::int64_t n)
{
    return resolved_signal_pa(resolved_recording_plan(plan), n);
}

// `pa_per_unit` is passed in so that a loop computes it once; it must come from
// resolved_pa_per_unit() for the same plan.
float resolved_stored_value(const recording_plan& r, double pa_per_unit, std::int64_t n)
{
    const double units = resolved_signal_pa(r, n) / pa_per_unit;
    const int family = r.family;
    if (family == 0)
        return static_cast<float>(std::clamp(std::lround(units), -32768L, 32767L));
    if (family == 1 || family == 2)
        return static_cast<float>(units);
    // Rounded and limited as a 32-bit integer first, then turned into a float. A float holds whole
    // numbers exactly up to 16,777,216, so louder samples lose their lowest bits here.
    return static_cast<float>(std::clamp(std::llround(units), -2147483648LL, 2147483647LL));
}

float sample_stored_value(const recording_plan& plan, std::int64_t n)
{
    const recording_plan r = resolved_recording_plan(plan);
    return resolved_stored_value(r, resolved_pa_per_unit(r), n);
}

double sample_frame_spl(const recording_plan& plan, int frame)
{
    return plan.spl + plan.spl_wobble * std::sin(0.7 * frame);
}

std::vector<float> sample_level_map(const recording_plan& plan, int frame, int count)
{
    std::vector<float> map(static_cast<size_t>(std::max(0, count)));
    if (map.empty())
        return map;
    // 94 dB corresponds to 1 Pa; the default 72.347 dB gives about 0.083 Pa.
    const float peak = static_cast<float>(std::pow(10.0, (sample_frame_spl(plan, frame) - 94.0) / 20.0));
    // A map of roughly 4:3 cells with a hot spot that wanders a little.
    const int width = std::max(1, static_cast<int>(std::lround(std::sqrt(count * 4.0 / 3.0))));
    // Rounded up so that every cell has a row. 1200 cells make 40 by 30 and 768 make 32 by 24,
    // while 1024 make 37 by 28 with a shorter last row.
    const int height = (count + width - 1) / width;
    const double cx = width * (0.37 + 0.08 * std::sin(0.21 * frame));
    const double cy = height * (0.41 + 0.07 * std::cos(0.17 * frame));
    const double sigma2 = 0.02 * width * width;
    for (int j = 0; j < count; ++j) {
        const double dx = j % width - cx;
        const double dy = j / width - cy;
        map[static_cast<size_t>(j)] =
            static_cast<float>(peak * (0.06 + 0.9 * std::exp(-(dx * dx + dy * dy) / sigma2)));
    }
    const int hx = std::clamp(static_cast<int>(std::lround(cx)), 0, width - 1);
    const int hy = std::clamp(static_cast<int>(std::lround(cy)), 0, height - 1);
    // The formula reaches at most 0.96 of the peak, so the cell nearest the centre is set to it
    // exactly. That makes the map's maximum equal the frame level. The limit to `count - 1` covers
    // a short last row.
    const int hot = std::min(count - 1, hy * width + hx);
    map[static_cast<size_t>(hot)] = peak;
    return map;
}
