// The local import of aqs_func_obj: folders already on disk become data
// sets in place. The recordings of a data set are read first; then one
// transaction on the task's connection takes the write lock, checks that no
// catalogued data set overlaps the folder, chooses the id and stores the
// recordings and the data-set row. So a crash or a failed write never
// leaves recordings without their data set, two imports running at once
// (two processes, or the window and the command line) can neither share an
// id nor catalogue one folder twice, and the lock is held only for the
// writes, never while files are read. The run keeps a journal naming each
// data set before its row is stored, so a killed run is finished at the
// next start like any other.
#include "tasks/aqs_func_obj.h"

#include "analysis/recording_load.h"
#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "catalogue/sql_access.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/run_journal.h"
#include "core/text_convert.h"
#include "platform/keep_awake.h"
#include "recording/data_info.h"
#include "tasks/folder_guard.h"

#include <QCoreApplication>
#include <QString>

#include <cerrno>
#include <cstddef>
#include <sys/stat.h>

namespace {

// A data-set folder found by the scan, with the recording folders below it.
struct scanned_data_set {
    std::wstring folder;
    std::wstring name;
    int number = 0;        // k of the id: its place in collection order
    std::size_t root = 0;  // which chosen folder it was found in
    std::vector<std::wstring> recordings;
    // Whether the scan counted each recording folder towards the total:
    // a sub-folder of a chosen folder counts only when it has no
    // sub-folders itself (else it is a data set of its own).
    std::vector<bool> counted;
};

struct scan_result {
    std::vector<scanned_data_set> sets;
    int total = 0;  // units of the progress: counted recordings and refused folders
    // Folders the scan would not take, each a skipped unit.
    std::vector<skipped_folder> refused;
};

// A reason marked for translation in the context "local_import", as a
// skipped folder holds it.
std::string scan_reason(const char* text)
{
    return QCoreApplication::translate("local_import", text).toStdString();
}

std::wstring last_name(const std::wstring& path)
{
    std::wstring folder;
    std::wstring name;
    split_path(path, folder, name);
    return name;
}

bool leads_to_folder(const std::string& path_utf8)
{
    struct stat st{};
    return stat(path_utf8.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The sub-folders of `folder` that may be data sets or recordings. A
// symbolic link to a folder is refused: followed, it would make a folder
// outside the chosen one, or the chosen one itself, a second data set. A
// name that is not UTF-8 is refused too: it has no faithful wide form, so
// its row would name another folder or share its name with one. Each
// refusal is logged and joins `refused` named `label`/<entry> (the entry
// escaped as in the log); links to files and other entries are no folders
// and are passed over.
std::vector<std::wstring> child_folders(const std::wstring& folder, const std::wstring& label,
                                        std::vector<skipped_folder>& refused)
{
    std::vector<folder_entry> entries;
    list_folder_entries(folder, entries);
    const std::string base = utf8_from_wide(folder);
    std::vector<std::wstring> out;
    for (const folder_entry& e : entries) {
        const std::string path = base + "/" + e.name;
        const std::wstring shown = label + L"/" + wide_from_utf8(escaped_bytes(e.name));
        if (e.kind == folder_entry::link) {
            if (leads_to_folder(path)) {
                log_printf("import_local_data skip link %s/%s", escaped_bytes(base).c_str(),
                           escaped_bytes(e.name).c_str());
                refused.push_back({shown, scan_reason(QT_TRANSLATE_NOOP("local_import", "a symbolic link"))});
            }
        } else if (e.kind == folder_entry::folder) {
            if (!is_valid_utf8(e.name)) {
                log_printf("import_local_data skip name not UTF-8 %s/%s", escaped_bytes(base).c_str(),
                           escaped_bytes(e.name).c_str());
                refused.push_back({shown, scan_reason(QT_TRANSLATE_NOOP("local_import", "the name is not UTF-8"))});
            } else {
                out.push_back(join_path(folder, wide_from_utf8(e.name)));
            }
        }
    }
    return out;
}

// Collects, for each chosen folder in order, the folder itself when it has
// sub-folders, then each sub-folder that has sub-folders of its own as a
// second-level data set. A chosen folder whose name is "." or ".." (or that
// has no name) is refused: it would be catalogued under that name.
scan_result scan_chosen_folders(const std::vector<std::wstring>& roots)
{
    scan_result scan;
    std::vector<scanned_data_set>& sets = scan.sets;
    for (std::size_t r = 0; r < roots.size(); ++r) {
        const std::wstring folder = without_trailing_separator(normalise_separators(roots[r]));
        const std::wstring name = last_name(folder);
        if (name.empty() || name == L"." || name == L"..") {
            log_printf("import_local_data refused name %s", escaped_bytes(folder).c_str());
            scan.refused.push_back({folder, scan_reason(QT_TRANSLATE_NOOP("local_import", "the name is . or .."))});
            continue;
        }
        const std::vector<std::wstring> subs = child_folders(folder, name, scan.refused);
        if (subs.empty())
            continue;
        const std::size_t first = sets.size();
        sets.push_back({folder, name, static_cast<int>(first), r, {}, {}});
        for (const std::wstring& sub : subs) {
            std::vector<std::wstring> recordings = child_folders(sub, name + L"/" + last_name(sub), scan.refused);
            sets[first].recordings.push_back(sub);
            sets[first].counted.push_back(recordings.empty());
            if (recordings.empty()) {
                ++scan.total;
                continue;
            }
            scanned_data_set second;
            second.folder = sub;
            second.name = last_name(sub) + L"_" + name;
            second.number = static_cast<int>(sets.size());
            second.root = r;
            second.counted.assign(recordings.size(), true);
            second.recordings = std::move(recordings);
            scan.total += static_cast<int>(second.recordings.size());
            sets.push_back(std::move(second));
        }
    }
    scan.total += static_cast<int>(scan.refused.size());
    return scan;
}

// Reads one recording folder into its row (without the data-set id). A
// folder without a data file is skipped silently; one whose Data.dat cannot
// be read or holds no frame is skipped with a log line instead of being
// stored with empty fields.
bool read_recording(const std::wstring& folder, data_list_row& row, std::string& app_name, bool& unreadable)
{
    data_info record;
    bool first_frame = false;
    const int rc = load_recording_record(folder, record, &first_frame);
    if (rc == ENOENT)
        return false;
    if (rc != 0) {
        log_printf("import_local_data skip err:%d %s", rc, escaped_bytes(folder).c_str());
        unreadable = true;
        return false;
    }
    if (!first_frame) {
        log_printf("import_local_data skip no frame %s", escaped_bytes(folder).c_str());
        unreadable = true;
        return false;
    }
    row = make_data_list_row(record, std::string());
    app_name = record.app_name;
    return true;
}

// A data set this import stored, and the chosen folder it came from.
struct stored_set {
    std::string id;
    std::size_t root = 0;
};

enum class store_outcome { stored, overlap, failed };

// The catalogued data set whose folder is, holds or lies inside `set`'s,
// other than those this import stored from the same chosen folder (a chosen
// folder and its second-level data sets overlap by design). Runs inside the
// write transaction, so no other import can add one meanwhile.
int find_overlap(sqlite3* db, const scanned_data_set& set, const std::vector<stored_set>& own,
                 bool& found, std::wstring& other_name)
{
    found = false;
    std::vector<import_data_info> catalogued;
    const int rc = list_data_sets(db, catalogued);
    if (rc != 0)
        return rc;
    const std::string folder = comparable_path(set.folder);
    for (const import_data_info& s : catalogued) {
        bool ours = false;
        for (const stored_set& o : own)
            ours = ours || (o.id == s.id && o.root == set.root);
        if (ours)
            continue;
        const std::string other = comparable_path(s.local_root);
        if (path_is_within(folder, other) || path_is_within(other, folder)) {
            log_printf("import_local_data overlap:%s %s", escaped_bytes(set.folder).c_str(),
                       escaped_bytes(s.local_root).c_str());
            found = true;
            other_name = s.name;
            return 0;
        }
    }
    return 0;
}

// One transaction: the write lock, the overlap check, the id, the rows and
// the data-set row. Anything but `stored` leaves the catalogue as it was.
store_outcome store_data_set(sqlite3* db, run_journal& journal, const scanned_data_set& set,
                             std::vector<data_list_row>& rows, const std::string& app_name,
                             std::vector<stored_set>& own, std::wstring& overlapped, std::string& id)
{
    if (begin_transaction(db) != 0)
        return store_outcome::failed;
    store_outcome outcome = store_outcome::stored;
    bool overlaps = false;
    if (find_overlap(db, set, own, overlaps, overlapped) != 0) {
        outcome = store_outcome::failed;
    } else if (overlaps) {
        outcome = store_outcome::overlap;
    } else {
        id = make_data_set_id(db, k_local_import_serial, set.number);
        if (journal.note(journal_step::data_set_row(id, set.folder)) != 0)
            outcome = store_outcome::failed;
        for (std::size_t i = 0; outcome == store_outcome::stored && i < rows.size(); ++i) {
            data_list_row& row = rows[i];
            row.data_import_id = id;
            if (insert_recording(db, row) != 0) {
                log_printf("data_list_db_insert %s", escaped_bytes(row.dir_name).c_str());
                outcome = store_outcome::failed;
                break;
            }
        }
        if (outcome == store_outcome::stored &&
            (insert_data_set(db, utf8_from_wide(set.folder), utf8_from_wide(set.name), k_local_import_serial, id, app_name) != 0 ||
             commit_transaction(db) != 0))
            outcome = store_outcome::failed;
    }
    if (outcome != store_outcome::stored)
        rollback_transaction(db);
    else
        own.push_back({id, set.root});
    return outcome;
}

} // namespace

void aqs_func_obj::import_local_data(std::vector<std::wstring> root_vec)
{
    keep_awake awake("Importing local data");
    import_local_abort_flag = false;

    const scan_result scan = scan_chosen_folders(root_vec);
    const int total = scan.total;
    log_printf("import_local_data total_num:%d", total);
    local_import_summary summary;
    if (total == 0) {
        emit import_local_data_finish(true, tr("No data found!").toStdString(), summary);
        return;
    }
    // Refused folders are finished units from the start.
    summary.skipped = scan.refused;
    int processed = 0;
    while (processed < static_cast<int>(scan.refused.size()))
        emit update_import_local_progress(static_cast<double>(++processed) / total);

    sqlite3* db = open_catalogue();
    if (!db) {
        emit import_local_data_finish(false, tr("Failed to open the catalogue!").toStdString(), summary);
        return;
    }
    run_journal journal;
    if (const int rc = journal.open(k_journal_local_import, {})) {
        close_catalogue(db);
        emit import_local_data_finish(false,
                                      tr("The import could not be recorded in its journal: %1")
                                          .arg(QString::fromStdString(system_error_text(rc)))
                                          .toStdString(),
                                      summary);
        return;
    }

    bool write_failed = false;
    bool any_overlap = false;
    std::wstring overlapped;
    std::vector<stored_set> own;
    for (const scanned_data_set& set : scan.sets) {
        if (import_local_abort_flag)
            break;
        std::vector<data_list_row> rows;
        std::string app_name;
        for (std::size_t i = 0; i < set.recordings.size() && !import_local_abort_flag; ++i) {
            data_list_row row;
            std::string recording_app;
            bool unreadable = false;
            if (read_recording(set.recordings[i], row, recording_app, unreadable)) {
                if (rows.empty())
                    app_name = recording_app;
                rows.push_back(std::move(row));
            } else if (unreadable) {
                summary.skipped.push_back({set.name + L"/" + last_name(set.recordings[i]),
                                           scan_reason(QT_TRANSLATE_NOOP("local_import", "not readable"))});
            }
            // The units of the progress are the folders the scan counted; a
            // skipped one is a finished unit too, so the progress reaches 1.
            if (set.counted[i])
                emit update_import_local_progress(static_cast<double>(++processed) / total);
        }
        if (rows.empty())
            continue;

        std::string id;
        const store_outcome outcome = store_data_set(db, journal, set, rows, app_name, own, overlapped, id);
        if (outcome == store_outcome::failed) {
            // A catalogue that refuses one write refuses the next: a full
            // disk, a read-only file, a lock held past the busy time-out.
            log_printf("import_local_data data set not stored %s", escaped_bytes(set.folder).c_str());
            summary.not_stored += static_cast<int>(rows.size());
            write_failed = true;
            break;
        }
        any_overlap = any_overlap || outcome == store_outcome::overlap;
        if (outcome == store_outcome::stored) {
            log_printf("import_local_data %s num:%d", id.c_str(), static_cast<int>(rows.size()));
            summary.imported += static_cast<int>(rows.size());
        }
    }
    journal.close();
    close_catalogue(db);

    summary.aborted = import_local_abort_flag;

    // Folders that hold no Data.dat at all are not recordings and are not
    // counted; with nothing found to read the old texts stay.
    if (write_failed)
        emit import_local_data_finish(false, tr("The catalogue could not be written").toStdString(), summary);
    else if (summary.imported > 0 || (!any_overlap && !summary.skipped.empty()))
        emit import_local_data_finish(true, summary_text(summary).toStdString(), summary);
    else if (any_overlap)
        emit import_local_data_finish(
            false,
            QCoreApplication::translate("data_list_widget",
                                        "The directory overlaps the directory of the existing dataset \"%1\"!")
                .arg(QString::fromStdWString(overlapped))
                .toStdString(),
            summary);
    else
        emit import_local_data_finish(true, tr("No data available for import!").toStdString(), summary);
}
