/*
 * Heterodyne keeps the default mode, expansion sets its own; other fields stay at their defaults.
 */
#include "tests/support/audible_plans.h"

audible_settings heterodyne(double lo)
{
    audible_settings s;
    s.lo_hz = lo;
    return s;
}

audible_settings expansion(int factor)
{
    audible_settings s;
    s.mode = audible_mode::expansion;
    s.factor = factor;
    return s;
}
