// Summary.docx: the summary template filled through the word-processor
// layer, section by section, leaving out those of a kind the survey has
// no finding of.
#include "report/report_summary.h"

#include "analysis/criticality.h"
#include "analysis/leak.h"
#include "analysis/number_format.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/data_info.h"
#include "report/report_fill.h"
#include "report/report_values.h"
#include "report/word_automation.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

// The width of the findings tables: the landscape page between its margins.
constexpr long k_table_twips = 14570;

// Gives the wide strings of the rows and totals the QString form that the table cells are
// collected in.
QString q(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// The docx tables, by their columns' ids.
const char* const k_ranked_discharge_columns[] = {"rank",        "dir_name",      "recording",     "spl_db",
                                                  "severity",    "criticality",   "type_or_class", "recommendation"};
const char* const k_ranked_leak_columns[] = {"rank",     "dir_name",  "recording",   "spl_db",
                                             "severity", "leak_rate", "yearly_cost", "recommendation"};
// This set has no rank column: it serves the table of every recording, which mixes both kinds and
// follows the order of the run.
const char* const k_all_columns[] = {"recording",  "dir_name",  "time",        "instrument", "type_or_class",
                                     "severity", "leak_rate", "yearly_cost", "distance_m", "note"};

// Returns a reference into the shared list, and findings_table keeps its address, so no column
// definition is copied.
const summary_column& column(const char* id)
{
    for (const summary_column& c : summary_columns())
        if (std::strcmp(c.id, id) == 0)
            return c;
    // An id that matches nothing yields the first column, so a misspelt id shows up as a wrong
    // column and not as an error. The list must not be empty.
    return summary_columns().front();
}

// An empty text makes no call to the word-processor layer, so the cell or paragraph at the cursor
// keeps what it holds.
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
        // Each row is just long enough to reach `column`: with column 4 it has five entries and
        // only the last takes the band. With -1 it has a single entry without a band, so the table
        // stays plain.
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
        // The first entry uses the body row the template already has, so three entries insert two
        // rows. The insert goes below the current row, and the step down then enters the new one.
        if (r > 0) {
            word_insert_rows_below(c, 1);
            word_move_down(c, 1);
        }
        for (std::size_t k = 0; k < rows[r].size(); ++k) {
            // Each cell is reached from the start of the row, so the position that typing or
            // shading left behind in the previous cell does not matter.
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
    // The count runs to `paragraphs` inclusive because the heading is a paragraph too: 0 deletes
    // one paragraph, 1 deletes two. With a wrong count the table deletion below would not find the
    // cursor at the table.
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
    // The ids must name columns with a label and a cell function, since both are used below
    // without a null check; a CSV-only column cannot be listed. The weights must add up to more
    // than zero.
    std::vector<const summary_column*> columns;
    int weights = 0;
    for (const char* id : ids) {
        columns.push_back(&column(id));
        weights += columns.back()->weight;
    }
    std::vector<long> widths;
    long given = 0;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        // The division rounds down, so the last column takes what is left and the widths add up to
        // the full table width. Three columns of equal weight get 4856, 4856 and 4858 twips.
        const long w = k + 1 < columns.size() ? k_table_twips * columns[k]->weight / weights : k_table_twips - given;
        widths.push_back(w);
        given += w;
    }
    word_move_down(c, 1);
    // The columns are set before anything is typed, because the heads and body cells are then
    // addressed by their index in `ids`.
    word_set_table_columns(c, widths);
    // Stays -1 when none of the chosen columns is banded, which leaves the table uncoloured; if
    // several were, the last one would take the colour.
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
        // Counted up before the cells are built, so the first row has rank 1. The rank is simply
        // the place in `rows`, so a table that shows it must be given rows already in ranking
        // order.
        ++context.rank;
        std::vector<QString> line;
        for (const summary_column* col : columns)
            line.push_back(col->cell(*r, context));
        cells.push_back(std::move(line));
        bands.push_back(r->band);
    }
    // From the row of heads to the template's body row, where fill_rows expects the cursor.
    word_move_down(c, 1);
    fill_rows(c, cells, banded(bands, band_column));
    // fill_rows ends in the last body row, also when it only typed the dash, so one step down
    // leaves the table.
    word_move_down(c, 1);
}

// At a fixed table's heading: its body rows; the cursor ends on the line
// after the table.
void fixed_table(word_connection* c, const std::vector<std::vector<QString>>& rows,
                 const std::vector<std::vector<severity_band>>& fills)
{
    // One step to the row of heads, which stay as the template has them, and one to the body row.
    // The cursor must therefore start on the line directly above the table.
    word_move_down(c, 2);
    fill_rows(c, rows, fills);
    word_move_down(c, 1);
}

// For tables where one column carries the colour: `bands` holds one band per row, and a
// `band_column` of -1 colours nothing.
void fixed_table(word_connection* c, const std::vector<std::vector<QString>>& rows,
                 const std::vector<severity_band>& bands, int band_column)
{
    fixed_table(c, rows, banded(bands, band_column));
}

// The distinct values of `field` over the rows of a kind, as "30 dB, 31.7 dB".
QString distinct_db(const std::vector<const summary_row*>& rows, double summary_row::*field)
{
    // Values are compared exactly and sorted before they are joined, so recordings with 31.7, 30
    // and 30 give "30 dB, 31.7 dB". More than one value appears when the recordings were judged by
    // different thresholds.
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

// One set of the figures that enter the cost formula, with the number of leak findings that share
// it.
struct cost_figures {
    double ratio, hours, electricity, gas;
    std::wstring currency;
    int findings;
};

// Groups the leaks by identical figures, in order of first appearance. Two leaks at 8000 hours and
// one at 6000, otherwise alike, give two entries with 2 and 1 findings. The currency is part of
// the key because equal prices in two currencies are different figures.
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

// The scores of a severity's criticality band, "40–69", as the bands give
// them.
QString criticality_range(int grade)
{
    // Tries each score from 0 to 100, so the printed range follows criticality_band_of without a
    // second copy of its limits. `low` keeps the first match and `high` the latest, which
    // describes the band correctly as long as its scores are contiguous and it has at least one.
    int low = -1, high = -1;
    for (int score = 0; score <= 100; ++score)
        if (criticality_band_of(score).grade == grade) {
            if (low < 0)
                low = score;
            high = score;
        }
    return QStringLiteral("%1\u2013%2").arg(low).arg(high);
}

QString per_unit(const std::wstring& currency, const char* unit)
{
    // Without a currency the unit is left empty, so that no bare "/kWh" follows the price.
    return currency.empty() ? QString() : q(currency) + QLatin1Char('/') + QLatin1String(unit);
}

// The method page, from its heading: the severity scale and the leak
// levels of the kinds the survey has, and the cost formula with its figures.
void method_page(word_connection* c, const std::vector<const summary_row*>& discharges,
                 const std::vector<const summary_row*>& leaks, bool chinese)
{
    word_move_down(c, 1);
    if (discharges.empty()) {
        // Drops the heading, the paragraph that would hold the criticality formula, and the
        // severity table.
        drop_section(c, 1);
    } else {
        const QString warning = distinct_db(discharges, &summary_row::warning_db);
        const QString critical = distinct_db(discharges, &summary_row::critical_db);
        word_move_down(c, 1);
        // The coefficients are written out here, so a change of the formula must be repeated in
        // this text, while the ranges in the table below follow the code. As an example, W = 30, C
        // = 40, L = 35 and n = 2 give 40 + round(24 × 0.5 + 5 × 1) = 57. The English text is also
        // the key of its translation, so editing it needs the translation updated.
        type(c, QCoreApplication::translate(
                    "report_summary",
                    "The criticality (formula %1) places each discharge finding on a scale of 0 to 100 within the "
                    "band of its severity, from the pulses' level L in dB, the warning and critical thresholds W and "
                    "C and the pulses per mains cycle n: Normal = round(39 × clamp((L − (W − 20)) / 20, 0, 1)), or 0 "
                    "where the pulses keep no step with the mains; Moderate = 40 + round(24 × clamp((L − W) / (C − "
                    "W), 0, 1) + 5 × min(n, 1)); Serious = 70 + round(25 × clamp((L − C) / 20, 0, 1) + 5 × min(n, "
                    "1)); round takes the nearest whole number, halves away from zero.")
                    .arg(QLatin1String(k_criticality_formula)));
        finding_severity s;
        std::vector<std::vector<QString>> rows;
        std::vector<severity_band> bands_of;
        for (int grade = 0; grade <= 2; ++grade) {
            // A record with only its grade set goes through severity_of, so the names and colours
            // on this page come from the same function that grades a record.
            data_info graded;
            graded.discharge_malfunction_grade = grade;
            s = severity_of(graded);
            bands_of.push_back(severity_band_of(s));
            // Each threshold belongs to the lower severity: with 30 and 40 dB, a level of 30 is
            // grade 0, 40 is grade 1 and anything above 40 is grade 2.
            const QString meaning =
                grade == 0 ? QCoreApplication::translate("report_summary", "No discharge pattern is recognised, or the pulses' level is at most the "
                                        "warning threshold (%1).")
                                 .arg(warning)
                : grade == 1 ? QCoreApplication::translate("report_summary", "The pulses' level is above the warning threshold (%1) and at most the "
                                          "critical threshold (%2).")
                                   .arg(warning, critical)
                             : QCoreApplication::translate("report_summary", "The pulses' level is above the critical threshold (%1).").arg(critical);
            rows.push_back({s.text, criticality_range(grade), meaning});
        }
        rows.push_back({not_assessable_text(), format_missing(),
                        QCoreApplication::translate("report_summary", "The recording holds no signal to analyse: it is silent or cannot be read.")});
        bands_of.push_back(severity_band::none);
        // fixed_table starts here from the formula paragraph, which is the line directly above
        // this table.
        fixed_table(c, rows, bands_of, 0);
    }
    // Two sections depend on leaks: the table of levels, and the cost formula, which has one
    // paragraph more before its table.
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
        // Level n runs from threshold n - 1 up to but not including threshold n, so level 3 lies
        // between entries 2 and 3. The two ends are open: level 0 has only entry 0 above it and
        // level 10 only entry 9 below it.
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
        level_bands.push_back(severity_band_of_level(level));
    }
    level_names.push_back(not_assessable_text());
    rates.push_back(QCoreApplication::translate("report_summary", "No signal, or a rate that cannot be computed (a "
                                                                  "pressure at or below the atmosphere's)."));
    level_bands.push_back(severity_band::none);
    std::vector<std::vector<QString>> levels;
    std::vector<std::vector<severity_band>> level_fills;
    // Eleven levels and "not assessable" make 12 entries, so half is 6: the first row pairs level
    // 0 with level 6, the last pairs level 5 with "not assessable". Rounding up and the checks on
    // `j` leave the right side blank if the count becomes odd.
    const std::size_t half = (level_names.size() + 1) / 2;
    for (std::size_t i = 0; i < half; ++i) {
        const std::size_t j = i + half;
        levels.push_back({level_names[i], rates[i], j < level_names.size() ? level_names[j] : QString(),
                          j < rates.size() ? rates[j] : QString()});
        // Only the level names in cells 0 and 2 are coloured. The fourth cell has no entry here,
        // which fill_rows takes as plain.
        level_fills.push_back({level_bands[i], severity_band::none,
                               j < level_bands.size() ? level_bands[j] : severity_band::none});
    }
    fixed_table(c, levels, level_fills);

    // The formula, then its figures as the survey's recordings carry them.
    word_move_down(c, 1);
    // The first term is the energy and the second the lost gas, where 60 turns litres per minute
    // into litres per hour. With Q = 10, P = 0.01, H = 1000, E = 0.2 and G = 0.001 the cost is 20
    // + 600 = 620 a year.
    type(c, QCoreApplication::translate("report_summary", "Yearly cost = Q × P × H × E + Q × 60 × H × G, with Q the leak rate in L/min, P the power "
                       "per flow in kW per L/min, H the operating hours per year, E the electricity price per kWh "
                       "and G the gas price per litre."));
    word_move_down(c, 1);
    std::vector<std::vector<QString>> figures;
    // The power ratio is shown with one decimal more than rate_decimals gives and with at least
    // two.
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

// All sections share one cursor that walks down the template, so each of them, filled or dropped,
// must leave it on the next heading. The order of the steps below has to match the order of the
// template's sections.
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
    // Pointers into the caller's `rows`, in their original order, so that both kinds of table can
    // go through findings_table.
    std::vector<const summary_row*> all;
    for (const summary_row& r : rows)
        all.push_back(&r);

    fill_document_parts(c, doc.title, doc.creator, doc.logo);
    // Returns to the start of the text after the document's other parts are filled, since the
    // steps down that follow are counted from there.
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
    // Written even when there are no rows at all; the table then shows a single dash.
    findings_table(c, k_all_columns, all, doc.chinese);

    if (leaks.empty()) {
        drop_section(c);
        drop_section(c);
    } else {
        std::vector<std::vector<QString>> levels;
        std::vector<severity_band> level_bands;
        // Levels without a finding are listed with 0, so the table always shows the whole scale.
        // The row for leaks without a level is added only when there are some.
        for (int level = 0; level <= 10; ++level) {
            levels.push_back({leak_level_text(level), QString::number(totals.by_level[std::size_t(level)])});
            level_bands.push_back(severity_band_of_level(level));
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
        // No bands and column -1: the sums per gas and currency have no severity to colour.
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
        // The colour goes to column 1, the severity, not to the discharge type in column 0.
        fixed_table(c, kinds, kind_bands, 1);
    }
    method_page(c, discharges, leaks, doc.chinese);

    // Read before the close, while the connection still exists. Failures of single steps do not
    // stop the filling; they are counted and judged here at the end.
    const int failures = word_connection_failures(c);
    ret = word_connection_close(c);
    // A close that succeeds after failed steps is still reported as an error, -1, while an error
    // from the close itself keeps its own code.
    if (ret == 0 && failures > 0)
        ret = -1;
    if (ret != 0)
        log_printf("write_summary_docx %s: %d failures, close %d", utf8_from_wide(path).c_str(), failures, ret);
    return ret;
}
