// Axis ticks: round 1-2-5 values inside the range, at least three of
// them, labels with the decimals their step needs, and ranges that are empty, reversed or not
// finite.
#include "analysis/axis_ticks.h"
#include "analysis/number_format.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QStringList labels(const axis_ticks& t)
{
    QStringList out;
    for (const double v : t.values)
        out << format_number(v, t.decimals);
    return out;
}

TEST(axis_ticks, round_values_with_the_decimals_of_the_step)
{
    struct tick_case { double lo, hi; int max; const char* labels; double step; };
    const tick_case cases[] = {
        // A level range whose even fifths fall between integers.
        {47.6, 57.4, 6, "48 50 52 54 56", 2},
        // The spectrum's frequency range: no 27750 Hz tick.
        {5000, 50500, 6, "10000 20000 30000 40000 50000", 10000},
        {5000, 96000, 6, "20000 40000 60000 80000", 20000},
        {0, 5, 6, "0 1 2 3 4 5", 1},
        {0, 1.05, 6, "0.0 0.2 0.4 0.6 0.8 1.0", 0.2},
        {-3.3, 2.1, 7, "-3 -2 -1 0 1 2", 1},
        {0.0012, 0.0031, 5, "0.0015 0.0020 0.0025 0.0030", 0.0005},
        {0, 360, 5, "0 100 200 300", 100},
        {0, 360, 2, "0 200", 200},
        // A spectrum's level range that a step of 50 labels only once.
        {-40.7, 45.2, 4, "-25 0 25", 25},
        {1, 5.5, 4, "1 2 3 4 5", 1},
        {0.1, 0.85, 3, "0.25 0.50 0.75", 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + " … " + std::to_string(c.hi));
        const axis_ticks t = nice_ticks(c.lo, c.hi, c.max);
        EXPECT_EQ(labels(t).join(' ').toStdString(), c.labels);
        EXPECT_NEAR(t.step, c.step, c.step * 1e-12);
        // Never fewer than three labels; more than max only where the
        // 1-2-5 steps within it leave fewer (the labels above say which).
        EXPECT_GE(static_cast<int>(t.values.size()), std::min(3, c.max));
        EXPECT_LE(t.first, c.lo);
        EXPECT_GE(t.last, c.hi);
        for (const double v : t.values) {
            EXPECT_GE(v, c.lo - 1e-12);
            EXPECT_LE(v, c.hi + 1e-12);
            // Each label states its tick exactly: the step divides it.
            EXPECT_NEAR(v / t.step, std::round(v / t.step), 1e-9);
        }
    }
}

TEST(axis_ticks, empty_reversed_and_not_finite_ranges_still_give_ticks)
{
    const axis_ticks reversed = nice_ticks(10, 0, 6);
    EXPECT_EQ(labels(reversed).join(' '), "0 2 4 6 8 10");

    // A silent recording: every value 0.
    const axis_ticks zero = nice_ticks(0, 0, 5);
    ASSERT_GE(zero.values.size(), 2u);
    EXPECT_LT(zero.first, 0);
    EXPECT_GT(zero.last, 0);

    const axis_ticks flat = nice_ticks(72.5, 72.5, 5);
    ASSERT_GE(flat.values.size(), 2u);
    EXPECT_LE(flat.values.front(), 72.5);
    EXPECT_GE(flat.values.back(), 72.5);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const axis_ticks missing = nice_ticks(nan, 3, 6);
    EXPECT_EQ(labels(missing).join(' '), "0.0 0.2 0.4 0.6 0.8 1.0");
}

} // namespace
