// The texts typed into a report's tables, computed from the report's
// record (after its discharge results or leak figures are filled) and the
// report settings. Pure functions, safe from any thread. Numbers go through
// format_measure and its kin ("—" for a figure that is not finite, a space
// before each unit), money grouped as the report's language groups it;
// names are cut with an ellipsis to what their cell shows in about three
// lines, the comment and the notes are kept whole, other texts are cut to
// 255 characters.
#pragma once

#include <QString>
#include <string>

struct data_info;
struct app_cfg;

// The report settings that go into the templates.
struct report_settings {
    std::wstring location;       // report_location
    double temperature = 0;      // report_temperature, °C
    std::wstring worker;         // report_worker, the tester
    std::wstring test_result;    // report_test_result
    std::wstring purpose;        // report_test_purpose's text, translated
    std::wstring work_condition; // report_work_condition
    std::wstring weather;        // report_weather
    double humidity = 0;         // report_humidity, %
    std::wstring advice;         // report_test_advice, the recommendation
    bool chinese = false;        // the report's language (lang_id 1)
};
// The settings of `cfg`, the purpose translated by the installed translator.
report_settings report_settings_of(const app_cfg& cfg);

// The "Conditions and Notes" block: an empty text leaves its row out;
// the humidity is always there.
struct report_conditions {
    std::wstring purpose;
    std::wstring work_condition;
    std::wstring weather;
    std::wstring humidity;        // as entered: "55 %"
    std::wstring recommendation;
    std::wstring note;            // the recording's own note
};

// What a recording's discharge pattern came with, beside its record: the
// criticality of the finding and the mains frequency the fold used (after
// "auto" was resolved). Defaults: no pattern came.
struct report_pattern {
    bool assessable = false;      // a criticality was scored
    int score = 0;                // 0 … 100 when assessable
    int mains_hz = 0;             // 50 or 60; 0 when no pattern came
    bool mains_detected = false;  // chosen from the recording (the setting was auto)
    long long cycles = 0;         // complete mains cycles the density counts
};

// The "Instrument and Settings" block.
struct report_instrument_values {
    std::wstring model;        // the instrument a report names
    std::wstring application;  // the header's app_name and app_version
    std::wstring band;         // freqRangeStart–freqRangeEnd: "5–96 kHz"
    std::wstring gain;         // the header's micGain: "24 dB"
    // The discharge report's pattern: its mains ("60 Hz", "60 Hz
    // (detected)", "—") and its cycles; empty in a leak report, which has
    // no such row.
    std::wstring mains;
    std::wstring cycles;
};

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
    report_conditions conditions;
    report_instrument_values settings;
};

struct discharge_report_values {
    report_common_values common;
    std::wstring grade;  // the severity (severity_of): the grade or "Not assessable"
    std::wstring type;   // the type text; may be empty
    // Beside the severity: "Criticality 85 of 100 (criticality-1)" and its
    // band's cell fill; both empty where the finding is not assessable.
    std::wstring criticality;
    std::string criticality_fill;
};

struct leak_report_values {
    report_common_values common;  // distance is the leak distance
    std::wstring level;           // the severity (severity_of): "Level 5 of 10"
    std::wstring flow;            // format_rate: "0.0042 L/min", "12.35 L/min"
    std::wstring cost;            // money and its unit: "309,911 Japanese Yen/Year"
    std::wstring pressure;        // "%.1f %s", the absolute pressure
    std::wstring geometry;
    std::wstring gas;
    std::wstring spl_offset;      // "%.1f dB"
    std::wstring gas_temperature; // "%.0f %s"
    std::wstring hours;           // "%.0f %s"
    std::wstring gas_cost;        // a price, currency per litre
    std::wstring power_flow;      // "%.2f %s"
    std::wstring electricity_cost;// a price, currency per kWh
    std::wstring currency;
};

std::wstring report_test_time(const std::string& time);
// The instrument a report names: "AQS-S501" for family 0, else the model name.
std::wstring report_instrument(const data_info& record);
discharge_report_values discharge_values(const data_info& record, const report_settings& settings,
                                         const report_pattern& pattern);
// "Criticality 85 of 100 (criticality-1)", translated; empty where the
// record's severity or the pattern is not assessable.
QString criticality_text(const data_info& record, const report_pattern& pattern);
// "50 Hz", "60 Hz (detected)", or "—" when no pattern came.
QString mains_text(const report_pattern& pattern);
leak_report_values leak_values(const data_info& record, const report_settings& settings);

// Money as the report's language writes it, grouped by thousands, with
// `decimals` digits ("309,911"); not finite: "—". With a unit: a space and
// the unit after the number.
QString format_money(double value, int decimals, const QString& unit, bool chinese);
// A unit price, with at least two significant figures as a rate keeps them
// (0.0004 → "0.00040", 0.163 → "0.16", 12.5 → "12.50"), grouped as money.
QString format_price(double value, const QString& unit, bool chinese);

// A name for a table cell: whole up to `width` columns (an East Asian
// character takes two), else cut there with "…"; `middle` keeps its
// start and end and cuts in between (a folder name whose end tells it
// from its neighbours).
std::wstring elide_name(const std::wstring& name, int width, bool middle = false);
// The columns a name gets in a report's value cell: about three lines.
constexpr int k_cell_name_width = 48;
