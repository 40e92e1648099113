#include "platform/display_scale.h"

#include <charconv>
#include <cstdlib>

double display_scale_ratio()
{
    // X11 and Wayland report logical and physical resolution alike to an
    // unscaled client; the desktop's own scaling reaches Qt through its
    // environment (QT_SCALE_FACTOR, QT_AUTO_SCREEN_SCALE_FACTOR).
    return 1.0;
}

std::string scale_factor_text(double ratio)
{
    if (!(ratio > 1.0))
        return {};
    // to_chars ignores the C locale, so a decimal comma never reaches Qt.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, ratio, std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return {};
    return std::string(text, result.ptr);
}

void apply_display_scale(double ratio)
{
    const std::string text = scale_factor_text(ratio);
    if (!text.empty())
        ::setenv("QT_SCALE_FACTOR", text.c_str(), 1);
}
