// The survey summary of a report run: one row per reported recording with
// its severity band (green, amber, red), the totals a survey is judged by
// (findings by leak level, leak rate and yearly cost per gas and currency,
// discharge findings by type and severity), written as Summary.csv and as
// Summary.docx from the built-in summary template. Pure functions apart
// from the two writers, safe from any thread; the writers return 0 or an
// error (logged) and leave no partial file behind.
#pragma once

#include <array>
#include <string>
#include <vector>

struct data_info;

// Severity bands of the coloured cell. Discharge class (family 2) Normal,
// grade "Normal" and leak levels 0–3 are green; Attention, General Defect,
// grade "Moderate" and levels 4–6 amber; Severe and Critical Defects, grade
// "Serious" and levels 7–10 red. A level that could not be computed has
// no band.
enum class severity_band { none, green, amber, red };

struct summary_row {
    std::wstring name;       // data_name, else dir_name
    std::wstring time;       // as in the report, without fractions
    std::wstring instrument; // as in the report
    std::wstring kind;       // leak: gas; else the discharge type
    std::wstring severity;   // leak: "Level n"; family 2: the class; else the grade
    severity_band band = severity_band::none;
    bool leak = false;
    double level = 0;        // leak level 0 … 10, NaN when not computed
    double flow = 0;         // leak rate in flow_unit
    std::wstring flow_unit;
    double cost = 0;         // yearly cost in currency
    std::wstring currency;
    std::wstring cost_unit;  // currency + "/Year"
    double distance = 0;     // m
    std::wstring note;       // the recording's own note
};

// The row of a record whose leak figures (leak_estimate) or discharge
// texts (discharge_result_texts) are filled.
summary_row summary_row_of(const data_info& record);

struct leak_total {
    std::wstring gas, currency, flow_unit, cost_unit;
    int findings = 0;
    double flow = 0;  // sum of the finite rates
    double cost = 0;  // sum of the finite costs
};
struct discharge_total {
    std::wstring kind, severity;
    severity_band band = severity_band::none;
    int findings = 0;
};
struct summary_totals {
    std::array<int, 11> by_level{};  // leak findings per level 0 … 10
    int leaks_without_level = 0;
    std::vector<leak_total> leaks;   // in order of first appearance
    std::vector<discharge_total> discharges;
};
summary_totals summary_totals_of(const std::vector<summary_row>& rows);

// "C6EFCE"-style cell fills of the bands; empty for none.
const char* severity_fill(severity_band band);

// Summary.csv: UTF-8 with a byte-order mark (so that spreadsheets take it
// as UTF-8), a header row, one line per row, numbers in the C locale and
// empty where not finite.
int write_summary_csv(const std::wstring& path, const std::vector<summary_row>& rows);

// Summary.docx from the staged summary template of the run's language.
// `title` goes into the line under the heading (data set and time).
int write_summary_docx(const std::wstring& template_path, const std::wstring& path, const std::wstring& title,
                       const std::vector<summary_row>& rows);
