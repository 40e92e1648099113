// Display scaling before the Qt application exists.
#pragma once

#include <string>

// Ratio of physical to logical resolution; 1.0 on Linux desktops, where
// QT_SCALE_FACTOR is left to the user's environment.
double display_scale_ratio();
// The QT_SCALE_FACTOR text for a ratio: "%.2f" when above 1.0, else empty.
std::string scale_factor_text(double ratio);
// Sets QT_SCALE_FACTOR when scale_factor_text() of the ratio is not empty.
void apply_display_scale(double ratio);
