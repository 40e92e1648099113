/*
 * Merges a recording's side files into its record and converts stored values to the form the
 * editors show. load_record_files() has to run first, as the other functions work on the values it
 * leaves in the record. The shown_ functions repeat the editors' own rounding, so a stored value
 * and an untouched editor compare equal.
 */
#include "ui/data_detail_widget_record.h"

#include "core/file_ops.h"
#include "recording/data_info.h"
#include "recording/data_note.h"
#include "recording/data_reader.h"
#include "recording/recording_files.h"

#include <QTextDocument>

#include <algorithm>
#include <cmath>

// The order sets the precedence: header, then note, then the user's edits, so a later file can
// replace what an earlier one gave. The name falls back to dir_name last, when none of them
// supplied one.
void load_record_files(data_info& record)
{
    const std::wstring older = prefixed_file_path(record.data_path, record.dir_name, k_data_file_name);
    const bool older_layout = !record.dir_name.empty() && path_exists(older);
    read_data_config(older_layout ? older : join_path(record.data_path, k_data_file_name), record);
    const std::wstring notes_text = prefixed_file_path(record.data_path, record.dir_name, k_notes_text_name);
    const std::wstring note_json = join_path(record.data_path, k_note_json_name);
    // The readers refuse a missing, oversized or irregular side file on
    // their own, with a log line; the record then keeps what it had.
    if (older_layout && path_exists(notes_text))
        read_notes_text(notes_text, record);
    else
        read_data_note(note_json.c_str(), record);
    read_data_edit(record);
    if (record.data_name.empty())
        record.data_name = record.dir_name;
}

std::wstring data_file_path(const data_info& record)
{
    return recording_file_path(record.data_path, record.dir_name, k_data_file_name);
}

std::wstring picture_file_path(const data_info& record)
{
    return recording_file_path(record.data_path, record.dir_name, k_grab_file_name);
}

bool is_leak_recording(const data_info& record)
{
    return record.freq_select == 1;
}

double stored_distance(const data_info& record)
{
    return is_leak_recording(record) ? record.leak_distance : record.distance;
}

QDateTime parse_stored_time(const std::string& time)
{
    const QString text = QString::fromStdString(time);
    // The format with milliseconds is tried first, because parsing needs the whole text to match:
    // "2000-01-02 03:04:05" fails here and is taken by the second format.
    QDateTime parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, QString::fromLatin1(k_shown_time_format));
    return parsed;
}

namespace {

constexpr double k_spl_step = 0.1;

// QDoubleSpinBox keeps its value rounded to its decimals.
double rounded_spl(double spl)
{
    return QString::number(spl, 'f', 1).toDouble();
}

} // namespace

spl_range spl_editor_range(double spl)
{
    spl_range r;
    if (!std::isfinite(spl)) {
        // One step below the minimum gives -500.1, a place no finite level within the normal range
        // can occupy, so "missing" cannot be mistaken for a real -500.
        r.low = k_spl_min - k_spl_step;
        r.missing = true;
        return r;
    }
    // Widened by the rounded value, since that is what the box holds: 512.34 gives a top of 512.3,
    // while 63.27 leaves the range at -500 to 500.
    const double shown = rounded_spl(spl);
    r.low = std::min(k_spl_min, shown);
    r.high = std::max(k_spl_max, shown);
    return r;
}

double shown_spl(double spl)
{
    if (!std::isfinite(spl))
        return spl_editor_range(spl).low;
    return rounded_spl(spl);
}

double shown_distance(double distance)
{
    if (!std::isfinite(distance))
        return k_distance_min;
    // Rounded to tenths before the final clamp: 3.14 becomes 3.1, 0.4 becomes 1 and 72 becomes 50.
    // The first clamp keeps huge values from overflowing in the multiplication.
    const double tenths = std::round(std::clamp(distance, -1e6, 1e6) * 10) / 10;
    return std::clamp(tenths, double(k_distance_min), double(k_distance_max));
}

QString shown_note(const std::wstring& note)
{
    QTextDocument document;
    document.setPlainText(QString::fromStdWString(note));
    return document.toPlainText();
}
