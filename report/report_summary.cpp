#include "report/report_summary.h"

#include "analysis/leak.h"
#include "analysis/number_format.h"
#include "analysis/recording_export.h"
#include "core/atomic_file.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/data_info.h"
#include "report/report_fill.h"
#include "report/report_values.h"
#include "report/word_automation.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The width of the findings tables: the landscape page between its margins.
constexpr long k_table_twips = 14570;
// The columns a name gets in a findings table's cell: about three lines.
constexpr int k_summary_name_width = 40;

QString q(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

severity_band band_of_level(double level)
{
    if (!(level >= 0 && level <= 10))
        return severity_band::none;
    return level <= 3 ? severity_band::green : level <= 6 ? severity_band::amber : severity_band::red;
}

severity_band band_of(const finding_severity& s)
{
    if (!s.assessable)
        return severity_band::none;
    if (s.leak)
        return band_of_level(s.code);
    return s.code <= 0 ? severity_band::green : s.code == 1 ? severity_band::amber : severity_band::red;
}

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
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : QString();
}

const char* band_name(severity_band band)
{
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
    return QCoreApplication::translate("report_summary", "%1 (classified: %2)").arg(r.severity.text, classified);
}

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
    {"rank", QT_TRANSLATE_NOOP("report_summary", "#"), 10, nullptr,
     [](const summary_row&, const summary_cell_context& c) { return QString::number(c.rank); }, false},
    {"recommendation", QT_TRANSLATE_NOOP("report_summary", "Recommendation"), 60, nullptr,
     [](const summary_row& r, const summary_cell_context&) { return q(r.recommendation); }, false},
};

// The docx tables, by their columns' ids.
const char* const k_ranked_discharge_columns[] = {"rank", "dir_name", "recording", "spl_db", "severity",
                                                  "type_or_class", "recommendation"};
const char* const k_ranked_leak_columns[] = {"rank",     "dir_name",  "recording",   "spl_db",
                                             "severity", "leak_rate", "yearly_cost", "recommendation"};
const char* const k_all_columns[] = {"recording",  "dir_name",  "time",        "instrument", "type_or_class",
                                     "severity", "leak_rate", "yearly_cost", "distance_m", "note"};

const summary_column& column(const char* id)
{
    for (const summary_column& c : k_columns)
        if (std::strcmp(c.id, id) == 0)
            return c;
    return k_columns.front();
}

void type(word_connection* c, const std::wstring& text)
{
    if (!text.empty())
        word_type_text(c, text.c_str());
}

void type(word_connection* c, const QString& text)
{
    type(c, text.toStdWString());
}

// The cell colours of a table whose column `column` takes `bands`, one
// per row.
std::vector<std::vector<severity_band>> banded(const std::vector<severity_band>& bands, int column)
{
    std::vector<std::vector<severity_band>> fills;
    for (severity_band b : bands) {
        std::vector<severity_band> row(std::size_t(std::max(0, column)) + 1, severity_band::none);
        if (column >= 0)
            row[std::size_t(column)] = b;
        fills.push_back(std::move(row));
    }
    return fills;
}

// One table's body from the cursor's row on: a row per entry, each below
// the one before (the template holds one body row), its cells coloured by
// `fills` (by row, then cell; missing ones stay plain). An empty table
// gets "—" in its row.
void fill_rows(word_connection* c, const std::vector<std::vector<QString>>& rows,
               const std::vector<std::vector<severity_band>>& fills)
{
    if (rows.empty()) {
        word_home_row(c);
        type(c, format_missing());
        return;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) {
            word_insert_rows_below(c, 1);
            word_move_down(c, 1);
        }
        for (std::size_t k = 0; k < rows[r].size(); ++k) {
            word_home_row(c);
            word_move_right_cells(c, int(k));
            type(c, rows[r][k]);
            const severity_band band =
                r < fills.size() && k < fills[r].size() ? fills[r][k] : severity_band::none;
            if (band != severity_band::none)
                word_shade_cell(c, severity_fill(band));
        }
    }
}

// At a section's heading: the heading, `paragraphs` more and its table go;
// the cursor lands on the next section's heading.
void drop_section(word_connection* c, int paragraphs = 0)
{
    for (int i = 0; i <= paragraphs; ++i)
        word_delete_paragraph(c);
    word_delete_table(c);
}

// At a findings table's heading: the table gets the columns `ids`, their
// heads and a row per finding; the cursor ends on the next heading.
template <std::size_t N>
void findings_table(word_connection* c, const char* const (&ids)[N], const std::vector<const summary_row*>& rows,
                    bool chinese)
{
    std::vector<const summary_column*> columns;
    int weights = 0;
    for (const char* id : ids) {
        columns.push_back(&column(id));
        weights += columns.back()->weight;
    }
    std::vector<long> widths;
    long given = 0;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const long w = k + 1 < columns.size() ? k_table_twips * columns[k]->weight / weights : k_table_twips - given;
        widths.push_back(w);
        given += w;
    }
    word_move_down(c, 1);
    word_set_table_columns(c, widths);
    int band_column = -1;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        word_home_row(c);
        word_move_right_cells(c, int(k));
        type(c, QCoreApplication::translate("report_summary", columns[k]->label));
        if (columns[k]->banded)
            band_column = int(k);
    }
    std::vector<std::vector<QString>> cells;
    std::vector<severity_band> bands;
    summary_cell_context context;
    context.chinese = chinese;
    for (const summary_row* r : rows) {
        ++context.rank;
        std::vector<QString> line;
        for (const summary_column* col : columns)
            line.push_back(col->cell(*r, context));
        cells.push_back(std::move(line));
        bands.push_back(r->band);
    }
    word_move_down(c, 1);
    fill_rows(c, cells, banded(bands, band_column));
    word_move_down(c, 1);
}

// At a fixed table's heading: its body rows; the cursor ends on the line
// after the table.
void fixed_table(word_connection* c, const std::vector<std::vector<QString>>& rows,
                 const std::vector<std::vector<severity_band>>& fills)
{
    word_move_down(c, 2);
    fill_rows(c, rows, fills);
    word_move_down(c, 1);
}

void fixed_table(word_connection* c, const std::vector<std::vector<QString>>& rows,
                 const std::vector<severity_band>& bands, int band_column)
{
    fixed_table(c, rows, banded(bands, band_column));
}

// The distinct values of `field` over the rows of a kind, as "30 dB, 31.7 dB".
QString distinct_db(const std::vector<const summary_row*>& rows, double summary_row::*field)
{
    std::vector<double> seen;
    for (const summary_row* r : rows)
        if (std::find(seen.begin(), seen.end(), r->*field) == seen.end())
            seen.push_back(r->*field);
    std::sort(seen.begin(), seen.end());
    QStringList texts;
    for (double v : seen)
        texts << QString::number(v) + QStringLiteral(" dB");
    return texts.join(QStringLiteral(", "));
}

struct cost_figures {
    double ratio, hours, electricity, gas;
    std::wstring currency;
    int findings;
};

std::vector<cost_figures> cost_figures_of(const std::vector<const summary_row*>& leaks)
{
    std::vector<cost_figures> out;
    for (const summary_row* r : leaks) {
        auto it = std::find_if(out.begin(), out.end(), [r](const cost_figures& f) {
            return f.ratio == r->power_flow_ratio && f.hours == r->hours && f.electricity == r->electricity_price &&
                   f.gas == r->gas_price && f.currency == r->currency;
        });
        if (it == out.end())
            out.push_back({r->power_flow_ratio, r->hours, r->electricity_price, r->gas_price, r->currency, 1});
        else
            ++it->findings;
    }
    return out;
}

QString per_unit(const std::wstring& currency, const char* unit)
{
    return currency.empty() ? QString() : q(currency) + QLatin1Char('/') + QLatin1String(unit);
}

// The method page, from its heading: the severity scale and the leak
// levels of the kinds the survey has, and the cost formula with its figures.
void method_page(word_connection* c, const std::vector<const summary_row*>& discharges,
                 const std::vector<const summary_row*>& leaks, bool chinese)
{
    word_move_down(c, 1);
    if (discharges.empty()) {
        drop_section(c);
    } else {
        const QString warning = distinct_db(discharges, &summary_row::warning_db);
        const QString critical = distinct_db(discharges, &summary_row::critical_db);
        finding_severity s;
        std::vector<std::vector<QString>> rows;
        std::vector<severity_band> bands;
        for (int grade = 0; grade <= 2; ++grade) {
            data_info graded;
            graded.discharge_malfunction_grade = grade;
            s = severity_of(graded);
            bands.push_back(band_of(s));
            const QString meaning =
                grade == 0 ? QCoreApplication::translate("report_summary", "No discharge pattern is recognised, or the pulses' level is at most the "
                                        "warning threshold (%1).")
                                 .arg(warning)
                : grade == 1 ? QCoreApplication::translate("report_summary", "The pulses' level is above the warning threshold (%1) and at most the "
                                          "critical threshold (%2).")
                                   .arg(warning, critical)
                             : QCoreApplication::translate("report_summary", "The pulses' level is above the critical threshold (%1).").arg(critical);
            rows.push_back({s.text, meaning});
        }
        rows.push_back({not_assessable_text(),
                        QCoreApplication::translate("report_summary", "The recording holds no signal to analyse: it is silent or cannot be read.")});
        bands.push_back(severity_band::none);
        fixed_table(c, rows, bands, 0);
    }
    if (leaks.empty()) {
        drop_section(c);
        drop_section(c, 1);
        return;
    }
    // Levels 0–5 on the left, 6–10 and "not assessable" on the right: the
    // method fits one page.
    const QString unit = QStringLiteral("L/min");
    std::vector<QString> level_names, rates;
    std::vector<severity_band> level_bands;
    for (int level = 0; level <= 10; ++level) {
        rates.push_back(
            level == 0 ? QCoreApplication::translate("report_summary", "below %1")
                             .arg(format_measure(k_leak_level_thresholds[0], 3, unit))
            : level == 10
                ? QCoreApplication::translate("report_summary", "%1 and more")
                      .arg(format_measure(k_leak_level_thresholds[9], 0, unit))
                : QCoreApplication::translate("report_summary", "from %1 to below %2")
                      .arg(QString::number(k_leak_level_thresholds[level - 1]),
                           QString::number(k_leak_level_thresholds[level]) + QLatin1Char(' ') + unit));
        level_names.push_back(leak_level_text(level));
        level_bands.push_back(band_of_level(level));
    }
    level_names.push_back(not_assessable_text());
    rates.push_back(QCoreApplication::translate("report_summary", "No signal, or a rate that cannot be computed (a "
                                                                  "pressure at or below the atmosphere's)."));
    level_bands.push_back(severity_band::none);
    std::vector<std::vector<QString>> levels;
    std::vector<std::vector<severity_band>> level_fills;
    const std::size_t half = (level_names.size() + 1) / 2;
    for (std::size_t i = 0; i < half; ++i) {
        const std::size_t j = i + half;
        levels.push_back({level_names[i], rates[i], j < level_names.size() ? level_names[j] : QString(),
                          j < rates.size() ? rates[j] : QString()});
        level_fills.push_back({level_bands[i], severity_band::none,
                               j < level_bands.size() ? level_bands[j] : severity_band::none});
    }
    fixed_table(c, levels, level_fills);

    // The formula, then its figures as the survey's recordings carry them.
    word_move_down(c, 1);
    type(c, QCoreApplication::translate("report_summary", "Yearly cost = Q × P × H × E + Q × 60 × H × G, with Q the leak rate in L/min, P the power "
                       "per flow in kW per L/min, H the operating hours per year, E the electricity price per kWh "
                       "and G the gas price per litre."));
    word_move_down(c, 1);
    std::vector<std::vector<QString>> figures;
    for (const cost_figures& f : cost_figures_of(leaks))
        figures.push_back({format_measure(f.ratio, std::max(2, rate_decimals(f.ratio) + 1),
                                          QCoreApplication::translate("report_summary", "kW per L/min")),
                           format_measure(f.hours, 0, QCoreApplication::translate("report_summary", "h")),
                           format_price(f.electricity, per_unit(f.currency, "kWh"), chinese),
                           format_price(f.gas, per_unit(f.currency, "L"), chinese), QString::number(f.findings)});
    word_move_down(c, 1);
    fill_rows(c, figures, {});
}

} // namespace

const std::vector<summary_column>& summary_columns()
{
    return k_columns;
}

summary_row summary_row_of(const data_info& record, const std::wstring& recommendation)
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
    row.band = band_of(row.severity);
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
    }
    return row;
}

bool ranks_before(const summary_row& a, const summary_row& b)
{
    if (a.leak != b.leak)
        return !a.leak;
    if (a.severity.assessable != b.severity.assessable)
        return a.severity.assessable;
    if (a.leak) {
        const bool a_cost = std::isfinite(a.cost), b_cost = std::isfinite(b.cost);
        if (a_cost != b_cost)
            return a_cost;
        if (a_cost && a.cost != b.cost)
            return a.cost > b.cost;
        if (a.severity.code != b.severity.code)
            return a.severity.code > b.severity.code;
    } else if (a.severity.code != b.severity.code) {
        return a.severity.code > b.severity.code;
    }
    const bool a_spl = std::isfinite(a.spl), b_spl = std::isfinite(b.spl);
    if (a_spl != b_spl)
        return a_spl;
    return a_spl && a.spl > b.spl;
}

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
            if (r.level >= 0 && r.level <= 10)
                ++t.by_level[std::size_t(r.level)];
            else
                ++t.leaks_without_level;
            auto it = std::find_if(t.leaks.begin(), t.leaks.end(), [&r](const leak_total& l) {
                return l.gas == r.kind && l.currency == r.currency && l.flow_unit == r.flow_unit;
            });
            if (it == t.leaks.end()) {
                t.leaks.push_back(leak_total{r.kind, r.currency, r.flow_unit, r.cost_unit});
                it = t.leaks.end() - 1;
            }
            ++it->findings;
            if (std::isfinite(r.flow))
                it->flow += r.flow;
            if (std::isfinite(r.cost))
                it->cost += r.cost;
        } else {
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
    const QByteArray text = "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    const int ret = write_file_atomically(path, std::string(text.constData(), std::size_t(text.size())));
    if (ret != 0)
        log_printf("write_summary_csv %s: errno %d %s", utf8_from_wide(path).c_str(), ret,
                   system_error_text(ret).c_str());
    return ret;
}

int write_summary_docx(const std::wstring& template_path, const std::wstring& path, const summary_document& doc,
                       const std::vector<summary_row>& rows)
{
    word_connection* c = nullptr;
    int ret = word_connection_open(&c, 0, template_path, path);
    if (ret != 0)
        return ret;
    const summary_totals totals = summary_totals_of(rows);
    const std::vector<const summary_row*> discharges = ranked_findings(rows, false);
    const std::vector<const summary_row*> leaks = ranked_findings(rows, true);
    std::vector<const summary_row*> all;
    for (const summary_row& r : rows)
        all.push_back(&r);

    fill_document_parts(c, doc.title, doc.creator, doc.logo);
    word_home_story(c);
    word_move_down(c, 1);
    type(c, doc.heading);
    word_move_down(c, 1);

    // The ranked findings of each kind the survey has, then every recording.
    if (discharges.empty())
        drop_section(c);
    else
        findings_table(c, k_ranked_discharge_columns, discharges, doc.chinese);
    if (leaks.empty())
        drop_section(c);
    else
        findings_table(c, k_ranked_leak_columns, leaks, doc.chinese);
    findings_table(c, k_all_columns, all, doc.chinese);

    if (leaks.empty()) {
        drop_section(c);
        drop_section(c);
    } else {
        std::vector<std::vector<QString>> levels;
        std::vector<severity_band> level_bands;
        for (int level = 0; level <= 10; ++level) {
            levels.push_back({leak_level_text(level), QString::number(totals.by_level[std::size_t(level)])});
            level_bands.push_back(band_of_level(level));
        }
        if (totals.leaks_without_level > 0) {
            levels.push_back({not_assessable_text(), QString::number(totals.leaks_without_level)});
            level_bands.push_back(severity_band::none);
        }
        fixed_table(c, levels, level_bands, 0);
        std::vector<std::vector<QString>> sums;
        for (const leak_total& l : totals.leaks)
            sums.push_back({q(l.gas), q(l.currency), QString::number(l.findings), format_rate(l.flow, q(l.flow_unit)),
                            format_money(l.cost, 0, q(l.cost_unit), doc.chinese)});
        fixed_table(c, sums, {}, -1);
    }
    if (discharges.empty()) {
        drop_section(c);
    } else {
        std::vector<std::vector<QString>> kinds;
        std::vector<severity_band> kind_bands;
        for (const discharge_total& d : totals.discharges) {
            kinds.push_back({d.kind.empty() ? format_missing() : q(d.kind), q(d.severity),
                             QString::number(d.findings)});
            kind_bands.push_back(d.band);
        }
        fixed_table(c, kinds, kind_bands, 1);
    }
    method_page(c, discharges, leaks, doc.chinese);

    const int failures = word_connection_failures(c);
    ret = word_connection_close(c);
    if (ret == 0 && failures > 0)
        ret = -1;
    if (ret != 0)
        log_printf("write_summary_docx %s: %d failures, close %d", utf8_from_wide(path).c_str(), failures, ret);
    return ret;
}
