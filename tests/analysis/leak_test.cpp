// Leak flow, cost, level and display texts. The figures themselves are
// checked against numpy in oracle_test; here the laws and the edges.
#include "analysis/leak.h"
#include "recording/data_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double k_p0 = 101325.0;

// The level that makes the orifice exactly `diameter_mm` at 1 m.
double spl_for_diameter(double diameter_mm, double pressure, double coef_spl)
{
    return 20.0 * std::log10(diameter_mm)
        + 10.0 * std::log10(std::pow(pressure - k_p0, 4) / (std::pow(pressure - 50662.5, 2) * k_p0 * k_p0))
        + 80.0 - coef_spl;
}

data_info air_leak()
{
    data_info r;
    r.freq_select = 1;
    r.leak_pressure = 700000;
    r.leak_temperature = 293.15;
    r.leak_coef_spl = 3;
    r.spl = spl_for_diameter(1.5, r.leak_pressure, r.leak_coef_spl);
    r.leak_distance = 1;
    r.leak_size_scale = 1;
    r.leak_coef_hole = 0.45;
    r.leak_crack = 1;
    r.leak_gas_type = 0;
    r.leak_hours = 4000;
    r.leak_power_flow_ratio = 0.006;
    r.leak_cost_gas = 0.0001;
    r.leak_cost_electricity = 0.15;
    r.leak_currency = 3;
    return r;
}

double flow_of(const data_info& r)
{
    data_info copy = r;
    double flow = 0;
    leak_estimate(copy, &flow, nullptr, nullptr, nullptr, nullptr);
    return flow;
}

} // namespace

TEST(leak, level_thresholds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct level_case {
        double flow, level;
    };
    const level_case cases[] = {{0.0, 0},    {0.0005, 0}, {0.001, 1},   {0.0099, 1}, {0.5, 4},
                                {4.999, 5},  {5, 6},      {99.999, 9},  {100, 10},   {1e6, 10},
                                {inf, 10},   {-inf, 0}};
    for (const level_case& c : cases) {
        SCOPED_TRACE(c.flow);
        EXPECT_EQ(leak_level(c.flow), c.level);
    }
    EXPECT_TRUE(std::isnan(leak_level(nan)));
}

TEST(leak, flow_laws)
{
    // Doubling the distance adds 6.02 dB: twice the diameter, four times
    // the area and the flow (1.00 mm and 2.00 mm survive the rounding to
    // hundredths of a millimetre exactly).
    data_info r = air_leak();
    r.spl = spl_for_diameter(1.0, r.leak_pressure, r.leak_coef_spl);
    const double near = flow_of(r);
    r.leak_distance = 2;
    EXPECT_NEAR(flow_of(r) / near, 4.0, 1e-12);

    // The flow is linear in the discharge coefficient; "Custom" takes it
    // from leak_coef_hole, as does an unknown geometry.
    r = air_leak();
    const double circular = flow_of(r);
    r.leak_crack = 0;
    EXPECT_NEAR(flow_of(r), circular * 0.45 / 0.9, 1e-9 * circular);
    r.leak_crack = 7;
    EXPECT_NEAR(flow_of(r), circular * 0.45 / 0.9, 1e-9 * circular);

    // Air chokes from P0 / 0.5283 = 191,801 Pa on; at the boundary the two
    // branches meet, so the flow is continuous across it.
    const double choke = k_p0 / std::pow(2.0 / 2.4, 1.4 / 0.4);
    EXPECT_NEAR(choke, 191801, 1);
    r = air_leak();
    for (double p : {choke - 0.01, choke + 0.01}) {
        r.leak_pressure = p;
        r.spl = spl_for_diameter(2.0, p, r.leak_coef_spl);
        const double f = flow_of(r);
        r.leak_pressure = choke;
        r.spl = spl_for_diameter(2.0, choke, r.leak_coef_spl);
        EXPECT_NEAR(f, flow_of(r), 1e-6 * f) << p;
    }
    // Choked, the flow through a given orifice is proportional to the line
    // pressure; below the boundary it falls short of that line.
    auto flow_per_pa = [](double p) {
        data_info q = air_leak();
        q.leak_pressure = p;
        q.spl = spl_for_diameter(2.0, p, q.leak_coef_spl);
        return flow_of(q) / p;
    };
    const double choked = flow_per_pa(choke + 1);
    for (double p : {250000.0, 700000.0, 1.6e6})
        EXPECT_NEAR(flow_per_pa(p), choked, 1e-9 * choked) << p;
    EXPECT_LT(flow_per_pa(choke - 5000), choked * (1 - 1e-4));
    EXPECT_LT(flow_per_pa(120000), 0.8 * choked);

    // Ambient line pressure: an infinite level term, a NaN flow, and NaN
    // everywhere after it.
    r = air_leak();
    r.leak_pressure = k_p0;
    double flow = 0, cost = 0, level = 0;
    leak_estimate(r, &flow, &cost, &level, nullptr, nullptr);
    EXPECT_TRUE(std::isnan(flow));
    EXPECT_TRUE(std::isnan(cost));
    EXPECT_TRUE(std::isnan(level));
    EXPECT_TRUE(std::isnan(r.leak_flow_value));
}

TEST(leak, cost_and_unit_conversions)
{
    EXPECT_DOUBLE_EQ(leak_cost(10, 0.15, 0.0001, 0.006, 4000), 10 * 0.006 * 0.15 * 4000 + 10 * 60 * 4000 * 0.0001);

    data_info r = air_leak();
    double flow_l = 0, cost_l = 0, level_l = 0;
    std::wstring flow_unit, cost_unit;
    leak_estimate(r, &flow_l, &cost_l, &level_l, &flow_unit, &cost_unit);
    EXPECT_EQ(flow_unit, L"L/min");
    EXPECT_EQ(cost_unit, L"Renminbi Yuan/Year");
    EXPECT_DOUBLE_EQ(cost_l, leak_cost(flow_l, 0.15, 0.0001, 0.006, 4000));
    EXPECT_EQ(level_l, leak_level(flow_l));
    EXPECT_NEAR(r.leak_pressure_display, 0.7, 1e-12);
    EXPECT_EQ(r.leak_pressure_display_unit, L"MPa abs");
    EXPECT_NEAR(r.leak_temperature_display, 20.0, 1e-9);
    EXPECT_EQ(r.leak_temperature_display_unit, L"\u00b0C");
    EXPECT_NEAR(r.leak_power_flow_display, 0.6, 1e-12);
    EXPECT_EQ(r.leak_power_flow_display_unit, L"kW per 100 L/min");
    EXPECT_EQ(r.leak_crack_text, L"Circular");
    EXPECT_EQ(r.leak_gas_text, L"Air");
    EXPECT_EQ(r.leak_hours_text, L"Hour/Year");

    // CFM: the flow converts after cost and level, which stay as they were.
    data_info c = air_leak();
    c.leak_power_flow_unit = 1;
    c.leak_pressure_unit = 1;
    c.leak_temperature_unit = 1;
    double flow_c = 0, cost_c = 0, level_c = 0;
    leak_estimate(c, &flow_c, &cost_c, &level_c, &flow_unit, nullptr);
    EXPECT_EQ(flow_unit, L"CFM");
    EXPECT_NEAR(flow_c, flow_l * 0.0353146667214886, 1e-12 * flow_l);
    EXPECT_EQ(cost_c, cost_l);
    EXPECT_EQ(level_c, level_l);
    EXPECT_NEAR(c.leak_pressure_display, 7.0, 1e-12);
    EXPECT_EQ(c.leak_pressure_display_unit, L"bar abs");
    EXPECT_NEAR(c.leak_temperature_display, 68.0, 1e-9);
    EXPECT_EQ(c.leak_temperature_display_unit, L"\u00b0F");
    EXPECT_NEAR(c.leak_power_flow_display, 0.006 * 28.316846592, 1e-9);
    EXPECT_EQ(c.leak_power_flow_display_unit, L"kW per CFM");
}

TEST(leak, table_texts_and_out_of_range_indexes)
{
    struct text_case {
        int gas, crack, currency;
        const wchar_t *gas_text, *crack_text, *currency_text;
    };
    const text_case cases[] = {
        {1, 2, 0, L"CO\u2082", L"Connector", L"Dollar"},
        {4, 3, 9, L"H\u2082", L"Cut", L"Russian Ruble"},
        {5, 4, 5, L"CH\u2084", L"Threaded Cap", L"Korean won"},
        {8, 0, 7, L"Others", L"Custom", L"United Arab Emirates Dirham"},
        {9, 5, 10, L"", L"", L""},
        {-1, -1, -1, L"", L"", L""},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.gas);
        data_info r = air_leak();
        r.leak_gas_type = c.gas;
        r.leak_crack = c.crack;
        r.leak_currency = c.currency;
        r.leak_gas_mw = 20;
        r.leak_gas_k = 1.3;
        leak_estimate(r, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(r.leak_gas_text, c.gas_text);
        EXPECT_EQ(r.leak_crack_text, c.crack_text);
        EXPECT_EQ(r.leak_currency_text, c.currency_text);
        EXPECT_TRUE(std::isfinite(r.leak_flow_value));
    }
}
