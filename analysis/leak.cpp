/*
 * Turns a sound level into an orifice diameter, the diameter into a gas flow, and the flow into a
 * yearly cost and a level from 0 to 10. leak_estimate drives the chain: it picks the discharge
 * coefficient and gas constants from the tables or the record, calls leak_flow, leak_cost and
 * leak_level in that order, then writes results and display texts back into the record. The
 * calculation stays in L/min, Pa and K throughout; conversion to the user's units happens only
 * when the display fields are filled.
 */
#include "analysis/leak.h"

#include "recording/data_info.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr double k_p0 = 101325.0;          // Pa, standard pressure
constexpr double k_gas_r = 8.31446;        // J/(mol K)
// Used with k_p0 to get a gas's density at 20 °C: air at 0.02897 kg/mol gives about 1.204 kg/m3.
constexpr double k_r_t_standard = 2437.383949;  // R * 293.15 K
// Feet per decimetre, cubed, because a litre is a cubic decimetre: 100 L/min is about 3.53 CFM.
constexpr double k_cfm_per_l_min = 0.32808398950131235 * 0.32808398950131235 * 0.32808398950131235;

struct gas_row {
    const char* text;
    double molar_mass;  // g/mol
    double density;     // kg/m3 (carried for the display, not used by the flow)
    double k;
};

// Indexed directly by leak_gas_type, so the row order is part of the record's meaning. The eight
// rows take 0 to 7, and leak_estimate tests for 8 as "Others"; adding a row means changing that
// test too.
const gas_row k_gases[] = {
    {QT_TRANSLATE_NOOP("leak", "Air"), 28.97, 1.2929, 1.4},
    {QT_TRANSLATE_NOOP("leak", "CO\u2082"), 44, 1.911, 1.3},
    {QT_TRANSLATE_NOOP("leak", "CO"), 28, 1.25, 1.4},
    {QT_TRANSLATE_NOOP("leak", "He"), 4, 0.1785, 1.66},
    {QT_TRANSLATE_NOOP("leak", "H\u2082"), 2, 0.0899, 1.41},
    {QT_TRANSLATE_NOOP("leak", "CH\u2084"), 16, 0.7168, 1.31},
    {QT_TRANSLATE_NOOP("leak", "N\u2082"), 28, 1.2506, 1.4},
    {QT_TRANSLATE_NOOP("leak", "O\u2082"), 31.9, 1.429, 1.4},
};
const char* const k_other_gas = QT_TRANSLATE_NOOP("leak", "Others");

struct crack_row {
    const char* text;
    double cd;  // < 0: the record's leak_coef_hole
};
// Indexed by leak_crack; reordering rows would change the meaning of stored records.
const crack_row k_cracks[] = {
    {QT_TRANSLATE_NOOP("leak", "Custom"), -1},
    {QT_TRANSLATE_NOOP("leak", "Circular"), 0.9},
    {QT_TRANSLATE_NOOP("leak", "Connector"), 0.7},
    {QT_TRANSLATE_NOOP("leak", "Cut"), 0.6},
    {QT_TRANSLATE_NOOP("leak", "Threaded Cap"), 0.7},
};

const char* const k_currencies[] = {
    QT_TRANSLATE_NOOP("leak", "Dollar"),
    QT_TRANSLATE_NOOP("leak", "Canadian Dollar"),
    QT_TRANSLATE_NOOP("leak", "Euro"),
    QT_TRANSLATE_NOOP("leak", "Renminbi Yuan"),
    QT_TRANSLATE_NOOP("leak", "Japanese Yen"),
    QT_TRANSLATE_NOOP("leak", "Korean Won"),
    QT_TRANSLATE_NOOP("leak", "Saudi Arabian Riyal"),
    QT_TRANSLATE_NOOP("leak", "United Arab Emirates Dirham"),
    QT_TRANSLATE_NOOP("leak", "Kuwaiti Dinar"),
    QT_TRANSLATE_NOOP("leak", "Russian Ruble"),
};

// A text of the tables above (marked for lupdate where it stands),
// translated at use.
std::wstring table_text(const char* text)
{
    return QCoreApplication::translate("leak", text).toStdWString();
}

} // namespace

double leak_flow(double spl, double distance, double pressure, double temperature,
                 double coef_spl, double cd, double size_scale, double k, double molar_mass)
{
    const double dp = pressure - k_p0;
    // The spreading term refers the level back to the source, and the bracket subtracts the level
    // expected at this pressure. What remains is the diameter in dB relative to 1 mm. At exactly
    // k_p0 the logarithm is minus infinity, the diameter infinite and f zero, so the flow comes
    // out as NaN.
    const double level = spl + 20.0 * std::log10(distance)
        - (10.0 * std::log10(std::pow(dp, 4) / (std::pow(pressure - 50662.5, 2) * k_p0 * k_p0))
           + 80.0 - coef_spl);
    // Rounded to 0.01 mm: a level of 6 dB gives 1.995, hence 2.00 mm. Below about -46 dB the
    // diameter rounds to 0 and so does the flow.
    const double diameter_mm = std::round(std::pow(10.0, level / 20.0) * 100.0) / 100.0;
    const double d = diameter_mm / 1000.0;
    const double area = M_PI * 0.25 * d * d;

    // Downstream to upstream pressure ratio at which the flow reaches the speed of sound. For k =
    // 1.4 it is 0.528, so the flow is choked from about 191800 Pa absolute upward.
    const double critical = std::pow(2.0 / (k + 1.0), k / (k - 1.0));
    double f;
    if (pressure < k_p0 / critical) {
        // Unchoked flow depends on both pressures. With a pressure below k_p0, r exceeds 1, f
        // turns negative for k above 1 and the square root yields NaN.
        const double r = k_p0 / pressure;
        f = (std::pow(r, 2.0 / k) - std::pow(r, 1.0 / k + 1.0)) * (2.0 * k / (k - 1.0))
            * molar_mass / (k_gas_r * temperature);
    } else {
        f = std::pow(2.0 / (k + 1.0), (k + 1.0) / (k - 1.0)) * k * molar_mass / (k_gas_r * temperature);
    }
    const double mass_flow = std::sqrt(f) * area * cd * pressure;  // kg/s
    const double standard_density = molar_mass * k_p0 / k_r_t_standard;
    // kg/s over kg/m3 gives m3/s, and 60000 turns that into L/min: 0.001 m3/s is 60 L/min.
    return mass_flow / standard_density * size_scale * 60000.0;
}

double leak_cost(double flow, double electricity_price, double gas_price,
                 double power_flow_ratio, double hours)
{
    // power_flow_ratio is in kW per L/min, so the first term is energy times its price; the second
    // prices the litres lost, 60 minutes for each hour. For 10 L/min, 0.007 kW per L/min, 8000 h
    // and a price of 0.1, the energy part is 56.
    return flow * power_flow_ratio * electricity_price * hours + flow * 60.0 * hours * gas_price;
}

const double k_leak_level_thresholds[10] = {0.001, 0.01, 0.1, 0.5, 1, 5, 10, 20, 50, 100};

double leak_level(double flow)
{
    // Every comparison with NaN is false, so without this test the loop would fall through to
    // level 10.
    if (std::isnan(flow))
        return flow;
    // Needs ascending thresholds. The comparison is strict, so a flow equal to a threshold already
    // belongs to the higher level: 0.5 gives 4.
    for (int i = 0; i < 10; ++i)
        if (k_leak_level_thresholds[i] > flow)
            return i;
    return 10;
}

void leak_estimate(data_info& r, double* flow_out, double* cost_out, double* level_out,
                   std::wstring* flow_unit_out, std::wstring* cost_unit_out)
{
    double cd = r.leak_coef_hole;
    if (r.leak_crack >= 0 && r.leak_crack < int(std::size(k_cracks))) {
        const crack_row& row = k_cracks[r.leak_crack];
        // A negative cd leaves the record's own coefficient in force, as does an index outside the
        // table.
        if (row.cd >= 0)
            cd = row.cd;
        r.leak_crack_text = table_text(row.text);
    }

    double molar_mass = r.leak_gas_mw;
    double k = r.leak_gas_k;
    if (r.leak_gas_type >= 0 && r.leak_gas_type < int(std::size(k_gases))) {
        const gas_row& gas = k_gases[r.leak_gas_type];
        molar_mass = gas.molar_mass;
        k = gas.k;
        r.leak_gas_text = table_text(gas.text);
    } else if (r.leak_gas_type == 8) {
        r.leak_gas_text = table_text(k_other_gas);
    }

    // The tables and the record hold g/mol, while leak_flow takes kg/mol.
    const double flow = leak_flow(r.spl, r.leak_distance, r.leak_pressure, r.leak_temperature,
                                  r.leak_coef_spl, cd, r.leak_size_scale, k, molar_mass / 1000.0);
    // Takes the flow in L/min, before any CFM conversion, because the power ratio is per L/min.
    const double cost = leak_cost(flow, r.leak_cost_electricity, r.leak_cost_gas,
                                  r.leak_power_flow_ratio, r.leak_hours);
    const double level = leak_level(flow);

    // Must run before leak_cost_unit is built from this text; an index outside the table keeps the
    // text already in the record.
    if (r.leak_currency >= 0 && r.leak_currency < int(std::size(k_currencies)))
        r.leak_currency_text = table_text(k_currencies[r.leak_currency]);
    const std::wstring year = QCoreApplication::translate("leak", "Year").toStdWString();

    const bool cfm = r.leak_power_flow_unit == 1;
    r.leak_flow_value = cfm ? flow * k_cfm_per_l_min : flow;
    r.leak_flow_unit = (cfm ? QCoreApplication::translate("leak", "CFM")
                            : QCoreApplication::translate("leak", "L/min")).toStdWString();
    r.leak_cost_value = cost;
    r.leak_cost_unit = r.leak_currency_text + L"/" + year;
    r.leak_level = level;

    if (r.leak_pressure_unit == 1) {
        r.leak_pressure_display = r.leak_pressure / 100000.0;
        r.leak_pressure_display_unit = QCoreApplication::translate("leak", "bar abs").toStdWString();
    } else {
        r.leak_pressure_display = r.leak_pressure / 1000000.0;
        r.leak_pressure_display_unit = QCoreApplication::translate("leak", "MPa abs").toStdWString();
    }
    // 293.15 K shows as 20 °C or 68 °F.
    const double celsius = r.leak_temperature - 273.15;
    if (r.leak_temperature_unit == 1) {
        r.leak_temperature_display = celsius * 9.0 / 5.0 + 32.0;
        r.leak_temperature_display_unit = QCoreApplication::translate("leak", "°F").toStdWString();
    } else {
        r.leak_temperature_display = celsius;
        r.leak_temperature_display_unit = QCoreApplication::translate("leak", "°C").toStdWString();
    }
    if (cfm) {
        // One CFM is 3.048 cubed, about 28.32 L/min, so a ratio per L/min grows by that factor:
        // 0.007 becomes about 0.198 kW per CFM.
        r.leak_power_flow_display = r.leak_power_flow_ratio * 3.048 * 3.048 * 3.048;
        r.leak_power_flow_display_unit = QCoreApplication::translate("leak", "kW per CFM").toStdWString();
    } else {
        r.leak_power_flow_display = r.leak_power_flow_ratio * 100.0;
        r.leak_power_flow_display_unit = QCoreApplication::translate("leak", "kW per 100 L/min").toStdWString();
    }
    r.leak_hours_text = QCoreApplication::translate("leak", "Hour").toStdWString() + L"/" + year;

    if (flow_out)
        *flow_out = r.leak_flow_value;
    if (cost_out)
        *cost_out = cost;
    if (level_out)
        *level_out = level;
    if (flow_unit_out)
        *flow_unit_out = r.leak_flow_unit;
    if (cost_unit_out)
        *cost_unit_out = r.leak_cost_unit;
}
