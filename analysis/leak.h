// Leak rate and yearly energy cost of a compressed-air or gas leak, from the
// recording's sound level and the header's leak_* settings: ideal-gas
// orifice flow (choked or unchoked), converted to standard litres per
// minute, and its display texts. Pure functions, safe from any thread. No
// input is refused: NaN and infinities pass through to the results.
#pragma once

#include <string>

struct data_info;

// Flow in L/min (standard conditions) through the orifice whose size the
// level implies. pressure absolute in Pa, temperature in K, molar mass in
// kg/mol, cd the discharge coefficient, k the heat-capacity ratio.
double leak_flow(double spl, double distance, double pressure, double temperature,
                 double coef_spl, double cd, double size_scale, double k, double molar_mass);

// Yearly cost: compression energy plus lost gas; flow in L/min.
double leak_cost(double flow, double electricity_price, double gas_price,
                 double power_flow_ratio, double hours);

// The flows (L/min) at which leak levels 1 … 10 begin.
extern const double k_leak_level_thresholds[10];

// 0 … 10: the index of the first threshold of 0.001, 0.01, 0.1, 0.5, 1, 5,
// 10, 20, 50, 100 L/min above the flow, 10 from 100 L/min on; NaN stays NaN.
double leak_level(double flow);

// Computes flow, cost and level of the record and fills its display fields
// (leak_flow_value … leak_hours_text). Any out argument may be null. The
// flow is given in the display unit (CFM when leak_power_flow_unit is 1).
void leak_estimate(data_info& record, double* flow, double* cost, double* level,
                   std::wstring* flow_unit, std::wstring* cost_unit);
