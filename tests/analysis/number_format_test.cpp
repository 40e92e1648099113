// The one number formatter of reports and detail window: missing values,
// units, signs and the significant digits of small rates.
#include "analysis/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double k_inf = std::numeric_limits<double>::infinity();
// The em dash stands in for the whole text, unit included, whenever a value is not finite.
const QString k_dash = QString(QChar(0x2014));

TEST(number_format, measure_has_one_space_before_its_unit_and_a_dash_when_not_finite)
{
    struct measure_case { double value; int decimals; const char* unit; QString text; };
    // An empty unit leaves no trailing space. A negative value that rounds to zero loses its sign,
    // so -0.04 gives 0.0 while -0.06 keeps it as -0.1. 1.75 is exact in binary, a true tie, and
    // goes up to 1.8.
    const measure_case cases[] = {
        {72.34, 1, "dB", "72.3 dB"},
        {1.75, 1, "m", "1.8 m"},
        {6240, 0, "Hour/Year", "6240 Hour/Year"},
        {3.0, 0, "", "3"},
        {-0.04, 1, "dB", "0.0 dB"},
        {-0.06, 1, "dB", "-0.1 dB"},
        {k_nan, 1, "dB", k_dash},
        {-k_nan, 2, "L/min", k_dash},
        {k_inf, 0, "Canadian Dollar/Year", k_dash},
        {-k_inf, 0, "", k_dash},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(format_measure(c.value, c.decimals, QString::fromUtf8(c.unit)), c.text);
    }
}

TEST(number_format, rate_keeps_two_significant_figures_below_one)
{
    struct rate_case { double value; const char* text; };
    // From 1 upwards two decimals are fixed; below 1 the decimals grow until two significant
    // figures show, so 0.0042 needs four. They stop at ten, which is why 1e-12 prints as zeros
    // only. 12.345 is stored slightly above its decimal value and so rounds up, unlike 1.005.
    const rate_case cases[] = {
        {0.0042, "0.0042"},
        {0.00423, "0.0042"},
        {0.5, "0.50"},
        {0.123, "0.12"},
        {0.0999, "0.10"},     // rounds up to a figure with one more place
        {0.00999, "0.010"},
        {0.999, "1.00"},
        {1.0, "1.00"},
        {1.005, "1.00"},      // binary 1.00499…
        {12.345, "12.35"},
        {1234.5, "1234.50"},
        {0.0, "0.00"},
        {-0.0042, "-0.0042"},
        {1e-12, "0.0000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(format_rate_number(c.value), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(format_rate(0.0042, "L/min"), "0.0042 L/min");
    EXPECT_EQ(format_rate(k_nan, "L/min"), k_dash);
}

} // namespace
