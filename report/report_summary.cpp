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
#include "report/word_automation.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Columns of the findings table; the severity cell is coloured.
constexpr int k_severity_column = 4;

severity_band band_of_level(double level)
{
    if (!std::isfinite(level))
        return severity_band::none;
    return level <= 3 ? severity_band::green : level <= 6 ? severity_band::amber : severity_band::red;
}

QString discharge_class_text(int discharge)
{
    switch (discharge) {
    case 0: return QCoreApplication::translate("report_summary", "Normal");
    case 1: return QCoreApplication::translate("report_summary", "Attention");
    case 2: return QCoreApplication::translate("report_summary", "General Defect");
    case 3: return QCoreApplication::translate("report_summary", "Severe Defect");
    case 4: return QCoreApplication::translate("report_summary", "Critical Defects");
    default: return QString();
    }
}

severity_band band_of_class(int discharge)
{
    return discharge == 0 ? severity_band::green : discharge <= 2 ? severity_band::amber : severity_band::red;
}

severity_band band_of_grade(int grade)
{
    return grade <= 0 ? severity_band::green : grade == 1 ? severity_band::amber : severity_band::red;
}

std::wstring level_text(double level)
{
    if (!std::isfinite(level))
        return format_missing().toStdWString();
    return QCoreApplication::translate("report_summary", "Level %1").arg(format_number(level, 0)).toStdWString();
}

// Names and notes come from the camera and its user: quoted and kept from
// running as a formula by the one rule of every CSV the program writes.
QString csv_text(const std::wstring& wide)
{
    return QString::fromStdString(csv_text_field(utf8_from_wide(wide)));
}

QString csv_number(double value, int decimals)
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

void type(word_connection* c, const std::wstring& text)
{
    if (!text.empty())
        word_type_text(c, text.c_str());
}

// One table's body from the cursor's row on: a row per entry, each below
// the one before (the template holds one body row); `bands` colours the
// cell `band_column` of each row. An empty table gets "—" in its row.
void fill_rows(word_connection* c, const std::vector<std::vector<std::wstring>>& rows,
               const std::vector<severity_band>& bands, int band_column)
{
    if (rows.empty()) {
        word_home_row(c);
        type(c, format_missing().toStdWString());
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
            if (int(k) == band_column && r < bands.size() && bands[r] != severity_band::none)
                word_shade_cell(c, severity_fill(bands[r]));
        }
    }
}

} // namespace

summary_row summary_row_of(const data_info& record)
{
    summary_row row;
    row.name = record.data_name.empty() ? record.dir_name : record.data_name;
    row.time = report_test_time(record.time);
    row.instrument = report_instrument(record);
    row.note = record.data_note;
    row.leak = record.freq_select == 1;
    if (row.leak) {
        row.kind = record.leak_gas_text;
        row.level = record.leak_level;
        row.severity = level_text(record.leak_level);
        row.band = band_of_level(record.leak_level);
        row.flow = record.leak_flow_value;
        row.flow_unit = record.leak_flow_unit;
        row.cost = record.leak_cost_value;
        row.currency = record.leak_currency_text;
        row.cost_unit = record.leak_cost_unit;
        row.distance = record.leak_distance;
    } else {
        row.kind = record.discharge_type_text;
        row.distance = record.distance;
        if (is_discharge_family(record.device_family)) {
            row.severity = discharge_class_text(record.discharge).toStdWString();
            row.band = row.severity.empty() ? severity_band::none : band_of_class(record.discharge);
        } else {
            row.severity = record.discharge_grade_text;
            row.band = band_of_grade(record.discharge_malfunction_grade);
        }
    }
    return row;
}

summary_totals summary_totals_of(const std::vector<summary_row>& rows)
{
    summary_totals t;
    for (const summary_row& r : rows) {
        if (r.leak) {
            if (std::isfinite(r.level) && r.level >= 0 && r.level <= 10)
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
            auto it = std::find_if(t.discharges.begin(), t.discharges.end(), [&r](const discharge_total& d) {
                return d.kind == r.kind && d.severity == r.severity;
            });
            if (it == t.discharges.end()) {
                t.discharges.push_back(discharge_total{r.kind, r.severity, r.band});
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
    QStringList lines{QStringLiteral("recording,time,instrument,type_or_class,severity,band,leak_level,leak_rate,"
                                     "leak_rate_unit,yearly_cost,currency,distance_m,note")};
    for (const summary_row& r : rows) {
        lines << QStringList{csv_text(r.name),
                             csv_text(r.time),
                             csv_text(r.instrument),
                             csv_text(r.kind),
                             csv_text(r.severity),
                             QString::fromLatin1(band_name(r.band)),
                             r.leak ? csv_number(r.level, 0) : QString(),
                             r.leak ? csv_number(r.flow, 6) : QString(),
                             r.leak ? csv_text(r.flow_unit) : QString(),
                             r.leak ? csv_number(r.cost, 2) : QString(),
                             r.leak ? csv_text(r.currency) : QString(),
                             csv_number(r.distance, 2),
                             csv_text(r.note)}
                     .join(QLatin1Char(','));
    }
    const QByteArray text = "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    const int ret = write_file_atomically(path, std::string(text.constData(), std::size_t(text.size())));
    if (ret != 0)
        log_printf("write_summary_csv %s: errno %d %s", utf8_from_wide(path).c_str(), ret,
                   system_error_text(ret).c_str());
    return ret;
}

int write_summary_docx(const std::wstring& template_path, const std::wstring& path, const std::wstring& title,
                       const std::vector<summary_row>& rows)
{
    word_connection* c = nullptr;
    int ret = word_connection_open(&c, 0, template_path, path);
    if (ret != 0)
        return ret;
    const summary_totals totals = summary_totals_of(rows);

    std::vector<std::vector<std::wstring>> findings;
    std::vector<severity_band> bands;
    for (const summary_row& r : rows) {
        findings.push_back({r.name, r.time, r.instrument, r.kind, r.severity,
                            r.leak ? format_rate(r.flow, QString::fromStdWString(r.flow_unit)).toStdWString()
                                   : std::wstring(),
                            r.leak ? format_measure(r.cost, 0, QString::fromStdWString(r.cost_unit)).toStdWString()
                                   : std::wstring(),
                            format_measure(r.distance, 1, QStringLiteral("m")).toStdWString(), r.note});
        bands.push_back(r.band);
    }
    std::vector<std::vector<std::wstring>> levels;
    std::vector<severity_band> level_bands;
    for (int level = 0; level <= 10; ++level) {
        levels.push_back({level_text(level), std::to_wstring(totals.by_level[std::size_t(level)])});
        level_bands.push_back(band_of_level(level));
    }
    if (totals.leaks_without_level > 0) {
        levels.push_back({format_missing().toStdWString(), std::to_wstring(totals.leaks_without_level)});
        level_bands.push_back(severity_band::none);
    }
    std::vector<std::vector<std::wstring>> leaks;
    for (const leak_total& l : totals.leaks)
        leaks.push_back({l.gas, l.currency, std::to_wstring(l.findings),
                         format_rate(l.flow, QString::fromStdWString(l.flow_unit)).toStdWString(),
                         format_measure(l.cost, 0, QString::fromStdWString(l.cost_unit)).toStdWString()});
    std::vector<std::vector<std::wstring>> discharges;
    std::vector<severity_band> discharge_bands;
    for (const discharge_total& d : totals.discharges) {
        discharges.push_back({d.kind.empty() ? format_missing().toStdWString() : d.kind, d.severity,
                              std::to_wstring(d.findings)});
        discharge_bands.push_back(d.band);
    }

    // Title, the line under it, then per table: its heading, its head row
    // and the body row the template holds.
    word_home_story(c);
    word_move_down(c, 1);
    type(c, title);
    word_move_down(c, 2);
    fill_rows(c, findings, bands, k_severity_column);
    word_move_down(c, 3);
    fill_rows(c, levels, level_bands, 0);
    word_move_down(c, 3);
    fill_rows(c, leaks, {}, -1);
    word_move_down(c, 3);
    fill_rows(c, discharges, discharge_bands, 1);

    const int failures = word_connection_failures(c);
    ret = word_connection_close(c);
    if (ret == 0 && failures > 0)
        ret = -1;
    if (ret != 0)
        log_printf("write_summary_docx %s: %d failures, close %d", utf8_from_wide(path).c_str(), failures, ret);
    return ret;
}
