// What one report is made of: the report's copy of a recording, refreshed
// from its files, the folder and file names of a report run, and the
// pictures a report shows. Free functions without state, safe from any
// thread; the readers they call log their own failures.
#pragma once

#include <QMetaType>
#include <string>
#include <vector>

struct data_info;

// One file a report run wrote: a report (kind "discharge" or "leak") with
// its recording's folder name and severity, the survey summary ("summary",
// .docx or .csv), or the PDF copy of either (the kind of its document).
struct written_report {
    std::wstring dir_name;  // empty for the summary
    std::wstring file;
    std::string kind;
    std::wstring severity;  // empty for the summary
};

// The report's record: a copy of the catalogue record with the header of
// its data file (<dir_name>_Data.dat when present, else Data.dat), the
// note of note.json and of <dir_name>_Notes.txt, and the user's edits of
// data_edit.json (name, time, distance), as the local import reads them.
// Family 0 reports "AQS-S501" as its model. The analysis texts are
// cleared. Returns the header reader's result (0 when read).
int reload_report_record(const data_info& catalogue_record, data_info& record);

// <report_root>/<data set name>_<stamp>/ with '/' separators and the
// trailing '/'; '/' and '\' in the name become '_', so that a name can
// never reach another folder. `stamp` is "yyyymmdd_hhmmss_mmm".
std::wstring report_folder_path(const std::wstring& report_root, const std::wstring& data_set_name,
                                const std::string& stamp);
// <folder><dir_name>.docx (separators in dir_name become '_').
std::wstring report_file_path(const std::wstring& folder, const std::wstring& dir_name);

// The two pictures of the report's first picture row (acoustic image and
// field picture): grab.jpg twice for families 0–2 and for recordings of a
// version before 0.1.1.13 below family 9, else <dir_name>_grab.jpg and
// <dir_name>_grab_cam.jpg, in data_path. Whether they exist is the
// caller's question.
void report_row_pictures(const data_info& record, std::wstring& left, std::wstring& right);
// <data_path>/report_prpd.jpg and report_spectrum.jpg, as the chart
// renderer saves them.
std::wstring report_prpd_picture(const data_info& record);
std::wstring report_spectrum_picture(const data_info& record);

Q_DECLARE_METATYPE(written_report)
Q_DECLARE_METATYPE(std::vector<written_report>)
