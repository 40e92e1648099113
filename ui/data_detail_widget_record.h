// How the detail window reads a recording's stored values and how its
// editors show them: the record merged from the data file's header, the
// note files and the edit sidecar (as the local import merges them), and
// the stored values rounded the way the time, level and distance editors
// round them, so that Apply can tell an edit from a display rounding.
// Free functions without state; the readers log their own failures.
#pragma once

#include <QDateTime>
#include <QString>
#include <string>

struct data_info;

inline constexpr char k_shown_time_format[] = "yyyy-MM-dd HH:mm:ss";
constexpr int k_distance_min = 1;
constexpr int k_distance_max = 50;
constexpr double k_spl_min = -500;
constexpr double k_spl_max = 500;

// Takes the header of the recording's data file, its note (the older
// layout's <dir_name>_Notes.txt when present, else note.json) and then
// data_edit.json into `record`; a recording without a name takes its
// dir_name. Files that cannot be read leave their fields as they were.
void load_record_files(data_info& record);

// The data file (<dir_name>_Data.dat when it exists, else Data.dat) and the
// picture file (<dir_name>_grab.jpg when it exists, else grab.jpg).
std::wstring data_file_path(const data_info& record);
std::wstring picture_file_path(const data_info& record);

// A leak recording: the header's leak flag (freq_select 1).
bool is_leak_recording(const data_info& record);
// The distance the Distance box edits: the leak distance of a leak
// recording, else the distance.
double stored_distance(const data_info& record);

// A stored time "yyyy-MM-dd HH:mm:ss" with or without ".zzz"; invalid when
// it is neither.
QDateTime parse_stored_time(const std::string& time);
// The level box's range for a stored level: -500 … 500 dB widened to take
// a finite level beyond it, so the box shows the stored value and not its
// bound; for a level that is not finite one step below -500 dB, the place
// where the box shows "—" (its special value).
struct spl_range {
    double low = k_spl_min;
    double high = k_spl_max;
    bool missing = false;
};
spl_range spl_editor_range(double spl);
// The value as its editor shows it: the level with one decimal (a level
// that is not finite as the range's "—" place), the distance in metres with
// one decimal within the editor's range.
double shown_spl(double spl);
double shown_distance(double distance);
// The note as the notes editor gives it back: plain-text editing turns line
// ends into "\n" and non-breaking spaces into blanks.
QString shown_note(const std::wstring& note);
