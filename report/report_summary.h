// The survey summary of a report run: the findings ranked (discharge
// findings by severity and within it by criticality, then leak findings by
// yearly cost), one row per
// reported recording with its severity band (green, amber, red), the totals
// a survey is judged by (findings by leak level, leak rate and yearly cost
// per gas and currency, discharge findings by type and severity) and a page
// on the method (the severity scale with the criticality's bands and
// formula, the leak levels, the cost formula with the survey's own
// figures), written as Summary.csv and as Summary.docx from
// the built-in summary template. Summary.csv's columns and the findings
// tables of Summary.docx come from one list of column definitions
// (summary_columns), the ranking from one function (ranks_before). Pure
// functions apart from the two writers, safe from any thread; the writers
// return 0 or an error (logged) and leave no partial file behind.
#pragma once

#include "analysis/finding_severity.h"

#include <QString>
#include <array>
#include <string>
#include <vector>

struct data_info;
struct report_logo;
struct report_pattern;

// Severity bands of the coloured cell: grade "Normal" and leak levels 0–3
// are green, "Moderate" and levels 4–6 amber, "Serious" and levels 7–10
// red; a finding that is not assessable has no band.
enum class severity_band { none, green, amber, red };

struct summary_row {
    std::wstring dir_name;   // the recording's folder, which names its report
    std::wstring name;       // data_name, else dir_name
    std::wstring time;       // as in the report, without fractions
    std::wstring instrument; // as in the report
    std::wstring kind;       // leak: gas; else the discharge type
    finding_severity severity;  // as the report states it
    std::wstring classified; // the class the inspector stored; empty where the family has none
    severity_band band = severity_band::none;
    bool leak = false;
    double spl = 0;          // the recording's level, dB
    double level = 0;        // leak level 0 … 10, NaN when not computed
    double flow = 0;         // leak rate in flow_unit
    std::wstring flow_unit;
    double cost = 0;         // yearly cost in currency
    std::wstring currency;
    std::wstring cost_unit;  // currency + "/Year"
    double distance = 0;     // m
    std::wstring note;       // the recording's own note
    std::wstring recommendation;
    int criticality = -1;    // 0 … 100; -1 for a leak or where not assessable
    int mains_hz = 0;        // the discharge pattern's mains; 0 for a leak or without a pattern
    // What the method page states: the discharge thresholds (dB) and the
    // figures of the cost formula.
    double warning_db = 0, critical_db = 0;
    double power_flow_ratio = 0;  // kW per L/min
    double hours = 0;             // per year
    double electricity_price = 0; // currency per kWh
    double gas_price = 0;         // currency per litre
};

// The row of a record whose leak figures (leak_estimate) or discharge
// texts (discharge_result_texts) are filled, with what its pattern came
// with; `recommendation` is the report's.
summary_row summary_row_of(const data_info& record, const report_pattern& pattern,
                           const std::wstring& recommendation);

// Whether finding `a` is listed before `b`: discharge findings before leak
// findings; discharges by severity (Serious, Moderate, Normal, then those
// not assessable), within a severity by criticality (the highest first),
// then the louder first; leaks by yearly cost (the
// dearest first, those without a cost last), then the higher level. Ties
// keep the order of the run.
bool ranks_before(const summary_row& a, const summary_row& b);
// The rows of one kind in ranking order.
std::vector<const summary_row*> ranked_findings(const std::vector<summary_row>& rows, bool leak);

// What a docx cell needs besides its row.
struct summary_cell_context {
    bool chinese = false;  // money grouped as the language groups it
    int rank = 0;          // the row's place in its ranked table, from 1
};

// One column of the summary: a Summary.csv column, a column of the
// findings tables of Summary.docx, or both.
struct summary_column {
    const char* id;     // the Summary.csv header, and the name the docx tables pick it by
    const char* label;  // the docx head (translated in context "report_summary"); nullptr: CSV only
    int weight;         // its share of a docx table's width
    QString (*csv)(const summary_row&);                               // nullptr: docx only
    QString (*cell)(const summary_row&, const summary_cell_context&); // nullptr: CSV only
    bool banded;        // the docx cell takes the row's band colour
};
// Every column, in Summary.csv's order.
const std::vector<summary_column>& summary_columns();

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

// The band of a severity, and of a leak level alone.
severity_band severity_band_of(const finding_severity& severity);
severity_band severity_band_of_level(double level);

// "C6EFCE"-style cell fills of the bands; empty for none.
const char* severity_fill(severity_band band);

// Summary.csv: UTF-8 with a byte-order mark (so that spreadsheets take it
// as UTF-8), a header row, one line per row, numbers in the C locale and
// empty where not finite.
int write_summary_csv(const std::wstring& path, const std::vector<summary_row>& rows);

// What the docx states besides its rows.
struct summary_document {
    std::wstring heading;     // the line under the title (data set and time)
    std::wstring title;       // the document's title property
    std::wstring creator;     // its author; empty keeps the template's
    bool chinese = false;
    const report_logo* logo = nullptr;  // the page header's logo, or none
};

// Summary.docx from the staged summary template of the run's language.
// The sections of a kind the survey has no finding of are left out.
int write_summary_docx(const std::wstring& template_path, const std::wstring& path, const summary_document& doc,
                       const std::vector<summary_row>& rows);
