/*
 * Turns a recording's record, the report settings and the discharge pattern into finished table
 * texts. report_settings_of takes the settings from the configuration; discharge_values and
 * leak_values then both start from common_values and add the fields of their own report. On the
 * way figures become numbers with units or the missing-value dash, names are elided by display
 * columns, and other texts are cut or kept whole. Nothing is kept between calls, but translated
 * texts depend on the translator installed at that moment.
 */
#include "report/report_values.h"

#include "analysis/criticality.h"
#include "analysis/finding_severity.h"
#include "analysis/number_format.h"
#include "core/app_config.h"
#include "core/text_convert.h"
#include "recording/data_info.h"
#include "recording/device_family.h"
#include "report/report_summary.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t k_value_limit = 255;

std::wstring limited(const std::wstring& text)
{
    return text.size() > k_value_limit ? text.substr(0, k_value_limit) : text;
}

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

QString unit(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

QLocale report_locale(bool chinese)
{
    return chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English, QLocale::UnitedStates);
}

bool is_wide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Width in table columns, not characters: three Latin letters and two Chinese characters give 3 +
// 2 * 2 = 7.
int columns_of(const std::u32string& text)
{
    int n = 0;
    for (char32_t c : text)
        n += is_wide(c) ? 2 : 1;
    return n;
}

// The first characters of `text` that fit in `width` columns.
std::u32string head(const std::u32string& text, int width)
{
    std::u32string out;
    int used = 0;
    for (char32_t c : text) {
        const int w = is_wide(c) ? 2 : 1;
        // Stopping at the first character that does not fit, rather than skipping it, keeps the
        // result a true prefix. Two wide characters in a width of 3 give one character and leave a
        // column unused.
        if (used + w > width)
            break;
        out += c;
        used += w;
    }
    return out;
}

std::wstring from_u32(const std::u32string& text)
{
    return QString::fromUcs4(text.data(), int(text.size())).toStdWString();
}

// "5–96 kHz" from Hz: kHz from 1 kHz on, with a decimal only where the
// frequency has one.
std::wstring band_text(int start_hz, int end_hz)
{
    // Only a band with neither end set is missing; one positive end is enough to print both.
    if (start_hz <= 0 && end_hz <= 0)
        return wide(format_missing());
    // One unit serves both ends, so kHz needs both at 1000 or more: 500 and 20000 print as
    // "500–20000 Hz", not as a mix.
    const bool khz = start_hz >= 1000 && end_hz >= 1000;
    auto part = [khz](int hz) {
        if (!khz)
            return QString::number(hz);
        // 5000 gives "5.0" and loses its ".0"; 12500 stays "12.5". QString::number writes a point
        // in any locale, which the ".0" test relies on.
        QString text = QString::number(hz / 1000.0, 'f', 1);
        if (text.endsWith(QLatin1String(".0")))
            text.chop(2);
        return text;
    };
    return wide(part(start_hz) + QChar(0x2013) + part(end_hz) + (khz ? QStringLiteral(" kHz") : QStringLiteral(" Hz")));
}

// The header's micGain: a number is in dB; anything else as written.
std::wstring gain_text(const std::string& text)
{
    const QString trimmed = QString::fromStdString(text).trimmed();
    if (trimmed.isEmpty())
        return wide(format_missing());
    bool number = false;
    // The whole text has to parse, so "24" becomes "24 dB" while "24 dB" fails the test and does
    // not get a second unit.
    trimmed.toDouble(&number);
    return limited(wide(number ? trimmed + QStringLiteral(" dB") : trimmed));
}

std::wstring application_text(const data_info& record)
{
    // Trimming after the join removes the joining space when the name or the version is empty, and
    // leaves nothing when both are.
    const QString text =
        (QString::fromStdString(record.app_name) + QLatin1Char(' ') + QString::fromStdString(record.app_version))
            .trimmed();
    return text.isEmpty() ? wide(format_missing()) : elide_name(wide(text), k_cell_name_width);
}

// The distance is a parameter because the two reports read it from different fields of the record.
// The mains and cycles texts stay empty here; discharge_values fills them afterwards.
report_common_values common_values(const data_info& record, const report_settings& settings, double distance)
{
    report_common_values v;
    // The comment is typed whole: the report form already bounds it, and a
    // cut would drop the end of an inspector's finding without a word.
    v.test_result = settings.test_result;
    v.worker = elide_name(settings.worker, k_cell_name_width);
    v.name = elide_name(record.data_name, k_cell_name_width);
    v.test_time = limited(report_test_time(record.time));
    v.distance = wide(format_measure(distance, 1, QStringLiteral("m")));
    v.spl = wide(format_measure(record.spl, 1, QStringLiteral("dB")));
    v.location = elide_name(settings.location, k_cell_name_width);
    v.instrument = elide_name(report_instrument(record), k_cell_name_width);
    v.temperature = wide(format_measure(settings.temperature, 1, QStringLiteral("\u00b0C")));

    v.conditions.purpose = limited(settings.purpose);
    v.conditions.work_condition = settings.work_condition;
    v.conditions.weather = limited(settings.weather);
    // QString::number without a format drops trailing zeros, so 55.0 prints as "55 %" and 55.5 as
    // "55.5 %".
    v.conditions.humidity = wide(std::isfinite(settings.humidity)
                                     ? QString::number(settings.humidity) + QStringLiteral(" %")
                                     : format_missing());
    v.conditions.recommendation = settings.advice;
    v.conditions.note = record.data_note;

    // Takes the instrument text already elided above, so both places in the report show the same
    // name.
    v.settings.model = v.instrument;
    v.settings.application = application_text(record);
    v.settings.band = band_text(record.freqRangeStart, record.freqRangeEnd);
    v.settings.gain = gain_text(record.mic_gain_text);
    return v;
}

} // namespace

QString format_money(double value, int decimals, const QString& unit_text, bool chinese)
{
    if (!std::isfinite(value))
        return format_missing();
    QString text = report_locale(chinese).toString(value, 'f', decimals);
    // A small negative amount can round to "-0": -0.4 with 0 decimals does. The sign goes only
    // when the rounded figure is zero; that is tested on format_number's text, since the grouped
    // text is written for the report's language and not for parsing.
    if (text.startsWith(QLatin1Char('-')) && format_number(value, decimals).toDouble() == 0)
        text.remove(0, 1);
    return unit_text.isEmpty() ? text : text + QLatin1Char(' ') + unit_text;
}

QString format_price(double value, const QString& unit_text, bool chinese)
{
    // rate_decimals runs before format_money tests for a finite value, so it is handed NaN and
    // infinity too.
    return format_money(value, rate_decimals(value), unit_text, chinese);
}

// Works on UTF-32, so a cut cannot split a character that takes two units in UTF-16. A name that
// fits comes back untouched.
std::wstring elide_name(const std::wstring& name, int width, bool middle)
{
    const std::u32string text = QString::fromStdWString(name).toStdU32String();
    if (columns_of(text) <= width)
        return name;
    // The ellipsis is counted as one column: a width of 48 leaves 47 for the name. At least one
    // column is kept for very small widths.
    const int room = std::max(1, width - 1);
    if (!middle)
        return from_u32(head(text, room)) + L"\u2026";
    // The start gets the larger half; the end is taken from the back.
    const std::u32string front = head(text, room - room / 2);
    // head only cuts from the front, so the end is taken from the reversed text and turned round
    // again. "abcdefghij" in 6 columns has room for 5: the front gets 5 - 2 = 3, the back 2,
    // giving "abc…ij".
    std::u32string reversed(text.rbegin(), text.rend());
    std::u32string back = head(reversed, room / 2);
    back.assign(back.rbegin(), back.rend());
    return from_u32(front) + L"\u2026" + from_u32(back);
}

report_settings report_settings_of(const app_cfg& cfg)
{
    // The macro only marks the texts for translation. They are looked up at each call, so the
    // static array holds no text of an earlier language.
    static const char* const purposes[] = {
        QT_TRANSLATE_NOOP("TAqsViewer", "Routine inspection"),
        QT_TRANSLATE_NOOP("TAqsViewer", "Spot check"),
    };
    report_settings s;
    s.location = cfg.report_location;
    s.temperature = cfg.report_temperature;
    s.worker = cfg.report_worker;
    s.test_result = cfg.report_test_result;
    // The range has to match the entries of `purposes`. Any other value leaves the purpose empty,
    // which leaves its row out of the report.
    if (cfg.report_test_purpose >= 0 && cfg.report_test_purpose <= 1)
        s.purpose = QCoreApplication::translate("TAqsViewer", purposes[cfg.report_test_purpose]).toStdWString();
    s.work_condition = cfg.report_work_condition;
    s.weather = cfg.report_weather;
    s.humidity = cfg.report_humidity;
    s.advice = cfg.report_test_advice;
    // Governs how money is grouped, whereas the purpose above follows the installed translator;
    // the two agree only when that translator matches lang_id.
    s.chinese = cfg.lang_id == 1;
    return s;
}

std::wstring report_test_time(const std::string& time)
{
    // "10:11:12.345" becomes "10:11:12". Without a '.' find returns npos and substr keeps the
    // whole text.
    return wide_from_utf8(time.substr(0, time.find('.')));
}

std::wstring report_instrument(const data_info& record)
{
    return is_aqs_family(record.device_family) ? std::wstring(L"AQS-S501") : record.product_model_name;
}

QString criticality_text(const data_info& record, const report_pattern& pattern)
{
    // Both sides have to agree: a scored pattern does not help when the record's severity is not
    // assessable. The empty result also tells discharge_values to leave out the fill.
    if (!pattern.assessable || !severity_of(record).assessable)
        return QString();
    return QCoreApplication::translate("report_values", "Criticality %1 of 100 (%2)")
        .arg(pattern.score)
        .arg(QLatin1String(k_criticality_formula));
}

QString mains_text(const report_pattern& pattern)
{
    if (pattern.mains_hz <= 0)
        return format_missing();
    return pattern.mains_detected
               ? QCoreApplication::translate("report_values", "%1 Hz (detected)").arg(pattern.mains_hz)
               : QCoreApplication::translate("report_values", "%1 Hz").arg(pattern.mains_hz);
}

discharge_report_values discharge_values(const data_info& record, const report_settings& settings,
                                         const report_pattern& pattern)
{
    // common_values comes first because it builds the whole common block; the mains and cycles are
    // then written into it.
    discharge_report_values v;
    v.common = common_values(record, settings, record.distance);
    v.grade = limited(severity_of(record).text.toStdWString());
    v.type = limited(record.discharge_type_text);
    v.criticality = wide(criticality_text(record, pattern));
    // Tied to the text, so a cell without a criticality gets no colour either.
    if (!v.criticality.empty())
        v.criticality_fill = severity_fill(severity_band_of(severity_of(record)));
    v.common.settings.mains = wide(mains_text(pattern));
    // The mains frequency, not the count, tells whether a pattern came: 0 cycles at 50 Hz print as
    // "0", while no pattern prints the dash.
    v.common.settings.cycles = pattern.mains_hz > 0 ? std::to_wstring(pattern.cycles) : wide(format_missing());
    return v;
}

leak_report_values leak_values(const data_info& record, const report_settings& settings)
{
    leak_report_values v;
    // Uses the leak distance in place of record.distance, and leaves the mains and cycles empty.
    v.common = common_values(record, settings, record.leak_distance);
    v.level = limited(severity_of(record).text.toStdWString());
    v.flow = wide(format_rate(record.leak_flow_value, unit(record.leak_flow_unit)));
    // Whole currency units, grouped: 309911.4 prints as "309,911" in English, followed by the cost
    // unit.
    v.cost = wide(format_money(record.leak_cost_value, 0, unit(record.leak_cost_unit), settings.chinese));
    v.pressure = wide(format_measure(record.leak_pressure_display, 1, unit(record.leak_pressure_display_unit)));
    v.geometry = limited(record.leak_crack_text);
    v.gas = limited(record.leak_gas_text);
    v.spl_offset = wide(format_measure(record.leak_coef_spl, 1, QStringLiteral("dB")));
    v.gas_temperature =
        wide(format_measure(record.leak_temperature_display, 0, unit(record.leak_temperature_display_unit)));
    v.hours = wide(format_measure(record.leak_hours, 0, unit(record.leak_hours_text)));
    // The gas is priced per litre and electricity per kWh (see leak_cost).
    const QString currency = unit(record.leak_currency_text);
    // Without a currency the price stands alone; otherwise the cell would show a bare "/L". The
    // electricity price below follows the same rule.
    v.gas_cost = wide(format_price(record.leak_cost_gas, currency.isEmpty() ? QString() : currency + "/L",
                                   settings.chinese));
    v.power_flow =
        wide(format_measure(record.leak_power_flow_display, 2, unit(record.leak_power_flow_display_unit)));
    v.electricity_cost = wide(format_price(record.leak_cost_electricity,
                                           currency.isEmpty() ? QString() : currency + "/kWh", settings.chinese));
    v.currency = limited(record.leak_currency_text);
    return v;
}
