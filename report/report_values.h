// The texts typed into a report's tables, computed from the report's
// record (after its discharge texts or leak figures are filled) and the
// report settings. Pure functions, safe from any thread. Numbers go through
// format_measure and its kin ("—" for a figure that is not finite, a space
// before each unit); the comment is kept whole, other texts are cut to 255
// characters.
#pragma once

#include <string>

struct data_info;
struct app_cfg;

// The report settings that go into the templates.
struct report_settings {
    std::wstring location;     // report_location
    double temperature = 0;    // report_temperature, °C
    std::wstring worker;       // report_worker
    std::wstring test_result;  // report_test_result
};
report_settings report_settings_of(const app_cfg& cfg);

// The values shared by both templates.
struct report_common_values {
    std::wstring test_result;
    std::wstring worker;
    std::wstring name;
    std::wstring test_time;    // the record's time up to its first '.'
    std::wstring distance;     // "%.1f m"
    std::wstring spl;          // "%.1f dB"
    std::wstring location;
    std::wstring instrument;   // "AQS-S501" for family 0, else the model name
    std::wstring temperature;  // "%.1f °C"
};

struct discharge_report_values {
    report_common_values common;
    std::wstring grade;  // the grade text
    std::wstring type;   // the type text; may be empty
};

struct leak_report_values {
    report_common_values common;  // distance is the leak distance
    std::wstring level;           // "%.0f"
    std::wstring flow;            // format_rate: "0.0042 L/min", "12.35 L/min"
    std::wstring cost;            // "%.0f %s" cost and its unit
    std::wstring pressure;        // "%.1f %s", the absolute pressure
    std::wstring geometry;
    std::wstring gas;
    std::wstring spl_offset;      // "%.1f dB"
    std::wstring gas_temperature; // "%.0f %s"
    std::wstring hours;           // "%.0f %s"
    std::wstring gas_cost;        // up to 3 decimals, currency per litre
    std::wstring power_flow;      // "%.2f %s"
    std::wstring electricity_cost;// up to 3 decimals, currency per kWh
    std::wstring currency;
};

std::wstring report_test_time(const std::string& time);
// The instrument a report names: "AQS-S501" for family 0, else the model name.
std::wstring report_instrument(const data_info& record);
discharge_report_values discharge_values(const data_info& record, const report_settings& settings);
leak_report_values leak_values(const data_info& record, const report_settings& settings);
