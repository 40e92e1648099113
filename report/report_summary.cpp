/*
 * Flattens recordings into summary rows, then ranks them, totals them and writes them as CSV.
 * summary_row_of settles a finding's severity and colour band once, and the ranking, the totals
 * and the columns work from the finished row without going back to the record. One table of
 * columns serves both the CSV file and the cells of the findings tables, so a value's two forms
 * stand side by side. Missing numbers travel as non-finite values or a negative criticality and
 * are tested for wherever they are printed, compared or added.
 */
#include "report/report_summary.h"

#include "analysis/number_format.h"
#include "analysis/recording_export.h"
#include "core/atomic_file.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/data_info.h"
#include "recording/device_family.h"
#include "report/report_values.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The columns a name gets in a findings table's cell: about three lines.
constexpr int k_summary_name_width = 40;

QString q(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

severity_band severity_band_of_level(double level)
{
    // Written as a negated range so that NaN, which fails both comparisons, also ends up without a
    // band.
    if (!(level >= 0 && level <= 10))
        return severity_band::none;
    // The upper bounds belong to the lower band: 3 is green, 3.5 and 6 are amber, 6.5 is red.
    return level <= 3 ? severity_band::green : level <= 6 ? severity_band::amber : severity_band::red;
}

// The code has two scales: for a leak it is a level from 0 to 10, for a discharge a small grade
// where 0 or less is green, 1 amber and 2 or more red. Assessability is tested first, so that the
// code of a finding that could not be judged never colours it.
severity_band severity_band_of(const finding_severity& s)
{
    if (!s.assessable)
        return severity_band::none;
    if (s.leak)
        return severity_band_of_level(s.code);
    return s.code <= 0 ? severity_band::green : s.code == 1 ? severity_band::amber : severity_band::red;
}

namespace {

// Names and notes come from the camera and its user: quoted and kept from
// running as a formula by the one rule of every CSV the program writes.
QString csv_text(const QString& text)
{
    return QString::fromStdString(csv_text_field(text.toStdString()));
}

QString csv_text(const std::wstring& wide)
{
    return csv_text(q(wide));
}

QString csv_fixed(double value, int decimals)
{
    // NaN and infinity leave the field empty instead of writing a word into a numeric column.
    // QString::number ignores the locale, so 12.5 with two decimals is "12.50" everywhere and its
    // point cannot be mistaken for the comma between fields.
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : QString();
}

const char* band_name(severity_band band)
{
    // Without a default label the compiler can warn when a band is added and not handled here.
    switch (band) {
    case severity_band::green: return "green";
    case severity_band::amber: return "amber";
    case severity_band::red: return "red";
    case severity_band::none: break;
    }
    return "";
}

// The severity, and beside it the inspector's class where that says
// something else.
QString severity_cell(const summary_row& r)
{
    const QString classified = q(r.classified);
    if (classified.isEmpty() || classified == r.severity.text)
        return r.severity.text;
    // Both texts go in through one arg call, which replaces the markers in a single pass: a class
    // text that itself contains "%1" stays as it is.
    return QCoreApplication::translate("report_summary", "%1 (classified: %2)").arg(r.severity.text, classified);
}

// The order of the entries is the order of the CSV fields, so an entry with a CSV function put in
// the middle shifts the later ones for a reader that goes by position. An entry without a CSV
// function, such as the rank, stays out of the file; one without a title and a cell function, such
// as the band, has nothing to show in a table. The titles are only marked for translation here and
// must be translated where they are used.
const std::vector<summary_column> k_columns = {
    {"recording", QT_TRANSLATE_NOOP("report_summary", "Recording"), 32,
     [](const summary_row& r) { return csv_text(r.name); },
     [](const summary_row& r, const summary_cell_context&) { return q(elide_name(r.name, k_summary_name_width)); },
     false},
    {"time", QT_TRANSLATE_NOOP("report_summary", "Test Time"), 29,
     [](const summary_row& r) { return csv_text(r.time); },
     [](const summary_row& r, const summary_cell_context&) { return q(r.time); }, false},
    {"instrument", QT_TRANSLATE_NOOP("report_summary", "Instrument"), 29,
     [](const summary_row& r) { return csv_text(r.instrument); },
     [](const summary_row& r, const summary_cell_context&) {
         return q(elide_name(r.instrument, k_summary_name_width));
     },
     false},
    {"type_or_class", QT_TRANSLATE_NOOP("report_summary", "Type / Class"), 25,
     [](const summary_row& r) { return csv_text(r.kind); },
     [](const summary_row& r, const summary_cell_context&) { return q(r.kind); }, false},
    {"severity", QT_TRANSLATE_NOOP("report_summary", "Severity"), 33,
     [](const summary_row& r) { return csv_text(r.severity.text); },
     [](const summary_row& r, const summary_cell_context&) { return severity_cell(r); }, true},
    {"band", nullptr, 0, [](const summary_row& r) { return QString::fromLatin1(band_name(r.band)); }, nullptr, false},
    {"leak_level", nullptr, 0,
     [](const summary_row& r) { return r.leak ? csv_fixed(r.level, 0) : QString(); }, nullptr, false},
    {"leak_rate", QT_TRANSLATE_NOOP("report_summary", "Leak Rate"), 25,
     [](const summary_row& r) { return r.leak ? csv_fixed(r.flow, 6) : QString(); },
     [](const summary_row& r, const summary_cell_context&) {
         // The cell joins rate and unit, while the CSV keeps the unit in a column of its own so
         // that the rate stays a plain number.
         return r.leak ? format_rate(r.flow, q(r.flow_unit)) : QString();
     },
     false},
    {"leak_rate_unit", nullptr, 0, [](const summary_row& r) { return r.leak ? csv_text(r.flow_unit) : QString(); },
     nullptr, false},
    {"yearly_cost", QT_TRANSLATE_NOOP("report_summary", "Yearly Cost"), 30,
     [](const summary_row& r) { return r.leak ? csv_fixed(r.cost, 2) : QString(); },
     [](const summary_row& r, const summary_cell_context& c) {
         return r.leak ? format_money(r.cost, 0, q(r.cost_unit), c.chinese) : QString();
     },
     false},
    {"currency", nullptr, 0, [](const summary_row& r) { return r.leak ? csv_text(r.currency) : QString(); }, nullptr,
     false},
    {"distance_m", QT_TRANSLATE_NOOP("report_summary", "Distance"), 24,
     [](const summary_row& r) { return csv_fixed(r.distance, 2); },
     [](const summary_row& r, const summary_cell_context&) { return format_measure(r.distance, 1, "m"); }, false},
    {"note", QT_TRANSLATE_NOOP("report_summary", "Note"), 34,
     [](const summary_row& r) { return csv_text(r.note); },
     [](const summary_row& r, const summary_cell_context&) { return q(r.note); }, false},
    {"dir_name", QT_TRANSLATE_NOOP("report_summary", "Folder"), 30,
     [](const summary_row& r) { return csv_text(r.dir_name); },
     [](const summary_row& r, const summary_cell_context&) {
         return q(elide_name(r.dir_name, k_summary_name_width, true));
     },
     false},
    {"classified", nullptr, 0, [](const summary_row& r) { return csv_text(r.classified); }, nullptr, false},
    {"spl_db", QT_TRANSLATE_NOOP("report_summary", "Level"), 20,
     [](const summary_row& r) {
         return std::isfinite(r.spl) ? QString::fromStdString(csv_number(r.spl)) : QString();
     },
     [](const summary_row& r, const summary_cell_context&) { return format_measure(r.spl, 1, "dB"); }, false},
    {"severity_code", nullptr, 0,
     [](const summary_row& r) { return r.severity.assessable ? QString::number(r.severity.code) : QString(); },
     nullptr, false},
    {"criticality", QT_TRANSLATE_NOOP("report_summary", "Criticality"), 22,
     [](const summary_row& r) { return r.criticality >= 0 ? QString::number(r.criticality) : QString(); },
     [](const summary_row& r, const summary_cell_context&) {
         // A criticality of 0 is a real score; a negative one means there is none, which leaves
         // the CSV field empty and gives the cell the mark for a missing value.
         return r.criticality >= 0 ? QString::number(r.criticality) : format_missing();
     },
     false},
    {"mains_hz", nullptr, 0, [](const summary_row& r) { return r.mains_hz > 0 ? QString::number(r.mains_hz) : QString(); },
     nullptr, false},
    {"rank", QT_TRANSLATE_NOOP("report_summary", "#"), 10, nullptr,
     [](const summary_row&, const summary_cell_context& c) { return QString::number(c.rank); }, false},
    {"recommendation", QT_TRANSLATE_NOOP("report_summary", "Recommendation"), 60, nullptr,
     [](const summary_row& r, const summary_cell_context&) { return q(r.recommendation); }, false},
};

} // namespace

// The table is filled during static initialisation, so it must not be asked for from another
// file's static initialiser.
const std::vector<summary_column>& summary_columns()
{
    return k_columns;
}

// The record should already be refreshed and analysed, as its texts and values are taken as they
// stand. For a leak the pattern is not read at all, and the fields that belong to the other kind
// of finding keep their defaults.
summary_row summary_row_of(const data_info& record, const report_pattern& pattern,
                           const std::wstring& recommendation)
{
    summary_row row;
    row.dir_name = record.dir_name;
    row.name = record.data_name.empty() ? record.dir_name : record.data_name;
    row.time = report_test_time(record.time);
    row.instrument = report_instrument(record);
    row.note = record.data_note;
    row.recommendation = recommendation;
    row.leak = record.freq_select == 1;
    row.severity = severity_of(record);
    row.band = severity_band_of(row.severity);
    row.classified = stored_class_text(record).toStdWString();
    row.spl = record.spl;
    row.warning_db = record.prpd_peak_warning;
    row.critical_db = record.prpd_peak_critical;
    if (row.leak) {
        row.kind = record.leak_gas_text;
        row.level = record.leak_level;
        row.flow = record.leak_flow_value;
        row.flow_unit = record.leak_flow_unit;
        row.cost = record.leak_cost_value;
        row.currency = record.leak_currency_text;
        row.cost_unit = record.leak_cost_unit;
        row.distance = record.leak_distance;
        row.power_flow_ratio = record.leak_power_flow_ratio;
        row.hours = record.leak_hours;
        row.electricity_price = record.leak_cost_electricity;
        row.gas_price = record.leak_cost_gas;
    } else {
        row.kind = record.discharge_type_text;
        row.distance = record.distance;
        // Both the finding and its pattern must be assessable; otherwise the row keeps its default
        // criticality. The mains frequency below is taken over either way.
        if (row.severity.assessable && pattern.assessable)
            row.criticality = pattern.score;
        row.mains_hz = pattern.mains_hz;
    }
    return row;
}

// Sorting needs a strict weak ordering, so each step decides only where the two rows differ and
// otherwise falls through to the next. Discharges come before leaks, and assessable findings
// before the rest of their kind.
bool ranks_before(const summary_row& a, const summary_row& b)
{
    if (a.leak != b.leak)
        return !a.leak;
    if (a.severity.assessable != b.severity.assessable)
        return a.severity.assessable;
    if (a.leak) {
        const bool a_cost = std::isfinite(a.cost), b_cost = std::isfinite(b.cost);
        // Finiteness is settled before the values are compared, because NaN is neither above nor
        // below anything and would make the order inconsistent. Among equally assessable leaks,
        // costs of 500, 200 and NaN rank in that order whatever their codes.
        if (a_cost != b_cost)
            return a_cost;
        if (a_cost && a.cost != b.cost)
            return a.cost > b.cost;
        if (a.severity.code != b.severity.code)
            return a.severity.code > b.severity.code;
    } else {
        if (a.severity.code != b.severity.code)
            return a.severity.code > b.severity.code;
        if (a.criticality != b.criticality)
            return a.criticality > b.criticality;
    }
    const bool a_spl = std::isfinite(a.spl), b_spl = std::isfinite(b.spl);
    if (a_spl != b_spl)
        return a_spl;
    // Here both levels are finite or neither is; two rows without a level count as equal.
    return a_spl && a.spl > b.spl;
}

// The result points into `rows`, which must outlive it and must not grow or be reordered
// meanwhile. The sort is stable, so findings that tie keep the order they have in `rows`.
std::vector<const summary_row*> ranked_findings(const std::vector<summary_row>& rows, bool leak)
{
    std::vector<const summary_row*> out;
    for (const summary_row& r : rows)
        if (r.leak == leak)
            out.push_back(&r);
    std::stable_sort(out.begin(), out.end(), [](const summary_row* a, const summary_row* b) {
        return ranks_before(*a, *b);
    });
    return out;
}

summary_totals summary_totals_of(const std::vector<summary_row>& rows)
{
    summary_totals t;
    for (const summary_row& r : rows) {
        if (r.leak) {
            // The range test has to come before the cast, which could turn a negative level into
            // an index far outside the array. The array needs eleven places, for 0 to 10.
            if (r.level >= 0 && r.level <= 10)
                ++t.by_level[std::size_t(r.level)];
            else
                ++t.leaks_without_level;
            // Currency and flow unit are part of the key, so that amounts in different units are
            // never added up. Groups appear in the order of their first finding.
            auto it = std::find_if(t.leaks.begin(), t.leaks.end(), [&r](const leak_total& l) {
                return l.gas == r.kind && l.currency == r.currency && l.flow_unit == r.flow_unit;
            });
            if (it == t.leaks.end()) {
                t.leaks.push_back(leak_total{r.kind, r.currency, r.flow_unit, r.cost_unit});
                // push_back may move the elements, which invalidates the old iterator.
                it = t.leaks.end() - 1;
            }
            ++it->findings;
            // A single NaN would spoil the whole sum, so it is left out while its finding still
            // counts: flows of 2, NaN and 3 add 5 to the flow and 3 to the findings.
            if (std::isfinite(r.flow))
                it->flow += r.flow;
            if (std::isfinite(r.cost))
                it->cost += r.cost;
        } else {
            // Discharges are grouped by the severity's wording, not its code; the group takes its
            // band from the row that opens it.
            const std::wstring severity = r.severity.text.toStdWString();
            auto it = std::find_if(t.discharges.begin(), t.discharges.end(), [&](const discharge_total& d) {
                return d.kind == r.kind && d.severity == severity;
            });
            if (it == t.discharges.end()) {
                t.discharges.push_back(discharge_total{r.kind, severity, r.band});
                it = t.discharges.end() - 1;
            }
            ++it->findings;
        }
    }
    return t;
}

const char* severity_fill(severity_band band)
{
    switch (band) {
    case severity_band::green: return "C6EFCE";
    case severity_band::amber: return "FFE699";
    case severity_band::red: return "F4B0A8";
    case severity_band::none: break;
    }
    return "";
}

// The header and the rows skip the same columns of the same table, which keeps each value under
// its name. Without any rows the file still gets its header line.
int write_summary_csv(const std::wstring& path, const std::vector<summary_row>& rows)
{
    QStringList header;
    for (const summary_column& c : k_columns)
        if (c.csv)
            header << QString::fromLatin1(c.id);
    QStringList lines{header.join(QLatin1Char(','))};
    for (const summary_row& r : rows) {
        QStringList fields;
        for (const summary_column& c : k_columns)
            if (c.csv)
                fields << c.csv(r);
        lines << fields.join(QLatin1Char(','));
    }
    // The leading byte order mark lets spreadsheet programs recognise UTF-8; without it some read
    // names in a local code page.
    const QByteArray text = "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    const int ret = write_file_atomically(path, std::string(text.constData(), std::size_t(text.size())));
    if (ret != 0)
        log_printf("write_summary_csv %s: errno %d %s", utf8_from_wide(path).c_str(), ret,
                   system_error_text(ret).c_str());
    return ret;
}
