// Audible rendering settings for the tests of the renderings and of the
// player: the defaults with one mode and its parameter chosen.
#pragma once

#include "analysis/audible.h"

// Heterodyne from `lo` Hz (the default band width).
audible_settings heterodyne(double lo);
// Time expansion by `factor`.
audible_settings expansion(int factor);
