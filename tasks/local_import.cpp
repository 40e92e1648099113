// The local import of aqs_func_obj: folders already on disk become data
// sets in place. Each data set is written in one transaction on the task's
// connection — its recordings, then its row — so a crash or a failed write
// never leaves recordings without their data set, and the rows of a data
// set cost one disk sync instead of one each.
#include "tasks/aqs_func_obj.h"

#include "analysis/recording_load.h"
#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "catalogue/sql_access.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "platform/keep_awake.h"

#include <QString>

#include <cerrno>
#include <cstddef>

namespace {

// A data-set folder found by the scan, with the recording folders below it.
struct scanned_data_set {
    std::wstring folder;
    std::wstring name;
    int number = 0;  // k of the id: its place in collection order
    std::vector<std::wstring> recordings;
    // Whether the scan counted each recording folder towards the total:
    // a sub-folder of a chosen folder counts only when it has no
    // sub-folders itself (else it is a data set of its own).
    std::vector<bool> counted;
};

std::string utf8_text(const QString& text)
{
    return text.toUtf8().toStdString();
}

std::wstring last_name(const std::wstring& path)
{
    std::wstring folder;
    std::wstring name;
    split_path(path, folder, name);
    return name;
}

std::wstring chosen_folder(const std::wstring& path)
{
    std::wstring folder = normalise_separators(path);
    while (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();
    return folder;
}

// Collects, for each chosen folder in order, the folder itself when it has
// sub-folders, then each sub-folder that has sub-folders of its own as a
// second-level data set. Returns the number of recordings counted.
int scan_chosen_folders(const std::vector<std::wstring>& roots, std::vector<scanned_data_set>& sets)
{
    int total = 0;
    for (const std::wstring& root : roots) {
        const std::wstring folder = chosen_folder(root);
        std::vector<std::wstring> subs;
        list_subfolders(folder, subs);
        if (subs.empty())
            continue;
        const std::size_t first = sets.size();
        sets.push_back({folder, last_name(folder), static_cast<int>(first), {}, {}});
        const std::wstring parent_name = sets[first].name;
        for (const std::wstring& sub : subs) {
            std::vector<std::wstring> recordings;
            list_subfolders(sub, recordings);
            sets[first].recordings.push_back(sub);
            sets[first].counted.push_back(recordings.empty());
            if (recordings.empty()) {
                ++total;
                continue;
            }
            scanned_data_set second;
            second.folder = sub;
            second.name = last_name(sub) + L"_" + parent_name;
            second.number = static_cast<int>(sets.size());
            second.counted.assign(recordings.size(), true);
            second.recordings = std::move(recordings);
            total += static_cast<int>(second.recordings.size());
            sets.push_back(std::move(second));
        }
    }
    return total;
}

enum class catalogue_step { stored, skipped, failed };

// Reads one recording folder and inserts its row. A folder without a data
// file is skipped silently; one whose Data.dat cannot be read or holds no
// frame is skipped with a log line instead of being stored with empty
// fields.
catalogue_step catalogue_recording(sqlite3* db, const std::wstring& folder, const std::string& id,
                                   std::string& app_name, bool& unreadable)
{
    data_info record;
    bool first_frame = false;
    const int rc = load_recording_record(folder, record, &first_frame);
    if (rc == ENOENT)
        return catalogue_step::skipped;
    if (rc != 0) {
        log_printf("import_local_data skip err:%d %s", rc, utf8_from_wide(folder).c_str());
        unreadable = true;
        return catalogue_step::skipped;
    }
    if (!first_frame) {
        log_printf("import_local_data skip no frame %s", utf8_from_wide(folder).c_str());
        unreadable = true;
        return catalogue_step::skipped;
    }
    if (insert_recording(db, make_data_list_row(record, id)) != 0) {
        log_printf("data_list_db_insert %s", utf8_from_wide(record.dir_name).c_str());
        return catalogue_step::failed;
    }
    app_name = record.app_name;
    return catalogue_step::stored;
}

} // namespace

void aqs_func_obj::import_local_data(std::vector<std::wstring> root_vec)
{
    keep_awake awake("Importing local data");
    import_local_abort_flag = false;

    std::vector<scanned_data_set> sets;
    const int total = scan_chosen_folders(root_vec, sets);
    log_printf("import_local_data total_num:%d", total);
    local_import_summary summary;
    if (total == 0) {
        emit import_local_data_finish(true, utf8_text(tr("No data found!")), summary);
        return;
    }

    sqlite3* db = open_catalogue();
    if (!db) {
        emit import_local_data_finish(false, utf8_text(tr("Failed to open the catalogue!")), summary);
        return;
    }

    int processed = 0;
    for (const scanned_data_set& set : sets) {
        if (import_local_abort_flag)
            break;
        if (set.recordings.empty())
            continue;
        const std::string id = make_data_set_id(db, "1", set.number);
        const bool in_transaction = begin_transaction(db) == 0;
        if (!in_transaction)
            log_printf("import_local_data begin failed %s", utf8_from_wide(set.folder).c_str());

        int catalogued = 0;
        bool failed = !in_transaction;
        std::string app_name;
        std::vector<std::wstring> skipped;
        for (std::size_t i = 0; i < set.recordings.size() && !import_local_abort_flag; ++i) {
            if (!failed) {
                std::string recording_app;
                bool unreadable = false;
                switch (catalogue_recording(db, set.recordings[i], id, recording_app, unreadable)) {
                case catalogue_step::stored:
                    if (catalogued++ == 0)
                        app_name = recording_app;
                    break;
                case catalogue_step::skipped:
                    if (unreadable)
                        skipped.push_back(set.name + L"/" + last_name(set.recordings[i]));
                    break;
                case catalogue_step::failed:
                    // The engine may have ended the transaction itself; going
                    // on would store the rest row by row, outside any data set.
                    failed = true;
                    break;
                }
            }
            // The units of the progress are the folders the scan counted; a
            // skipped one is a finished unit too, so the progress reaches 1.
            if (set.counted[i])
                emit update_import_local_progress(static_cast<double>(++processed) / total);
        }

        if (!failed && catalogued > 0 &&
            insert_data_set(db, utf8_from_wide(set.folder), utf8_from_wide(set.name), "1", id, app_name) != 0)
            failed = true;
        if (!failed && catalogued > 0 && commit_transaction(db) != 0)
            failed = true;
        if (in_transaction && (failed || catalogued == 0))
            rollback_transaction(db);
        summary.skipped.insert(summary.skipped.end(), skipped.begin(), skipped.end());
        if (failed) {
            log_printf("import_local_data data set not stored %s", utf8_from_wide(set.folder).c_str());
            summary.not_stored += catalogued;
            continue;
        }
        if (catalogued > 0)
            log_printf("import_local_data %s num:%d", id.c_str(), catalogued);
        summary.imported += catalogued;
    }
    close_catalogue(db);
    summary.aborted = import_local_abort_flag;

    // Folders that hold no Data.dat at all are not recordings and are not
    // counted; with nothing found to read the old text stays.
    const bool nothing_read = summary.imported == 0 && summary.skipped.empty() && summary.not_stored == 0;
    emit import_local_data_finish(true,
                                  nothing_read ? utf8_text(tr("No data available for import!"))
                                               : utf8_text(summary_text(summary)),
                                  summary);
}
