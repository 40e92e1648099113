/*
 * Converts the mains setting between number and text and resolves it to 50 or 60 Hz. Only the auto
 * setting reaches mains_from_history, which compares spectral power at each candidate frequency
 * and its second harmonic.
 */
#include "analysis/mains.h"

#include "analysis/fft.h"
#include "core/log.h"

#include <cmath>
#include <vector>

namespace {

constexpr double k_rms_step_s = 0.0005;

} // namespace

bool mains_setting_valid(int setting)
{
    return setting == 50 || setting == 60 || setting == k_mains_auto;
}

bool parse_mains_setting(const std::string& text, int* setting)
{
    if (text == "50" || text == "60" || text == "auto") {
        *setting = text == "auto" ? k_mains_auto : std::stoi(text);
        return true;
    }
    return false;
}

std::string mains_setting_text(int setting)
{
    if (setting == k_mains_auto)
        return "auto";
    if (setting == 50 || setting == 60)
        return std::to_string(setting);
    return std::string();
}

int mains_from_history(const double* rms, int length)
{
    if (length < 2)
        return 50;
    // amplitude_spectrum overwrites its buffer, so it works on a copy.
    std::vector<float> spectrum(rms, rms + length);
    amplitude_spectrum(length, spectrum.data());
    // Bin spacing is the inverse of the duration: 400 values last 0.2 s, giving 5 Hz, so 60 Hz is
    // bin 12.
    const double resolution = 1.0 / (length * k_rms_step_s);
    const int half = length / 2;
    const auto power = [&](double hz) {
        const long k = std::lround(hz / resolution);
        // No squared magnitude is negative, so -1 marks a bin the history cannot supply.
        if (k < 1 || k > half)
            return -1.0;
        const double m = spectrum[std::size_t(k)];
        return m * m;
    };
    const double p50 = power(50), p100 = power(100), p60 = power(60), p120 = power(120);
    if (p50 < 0 || p100 < 0 || p60 < 0 || p120 < 0)
        return 50;
    // A tie goes to 50.
    return p60 + p120 > p50 + p100 ? 60 : 50;
}

int resolved_mains_hz(int setting, const double* rms, int length)
{
    if (setting == 50 || setting == 60)
        return setting;
    if (setting == k_mains_auto)
        return mains_from_history(rms, length);
    log_printf("resolved_mains_hz setting:%d", setting);
    return 50;
}
