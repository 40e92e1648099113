#include "tasks/data_deletion.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "catalogue/sql_access.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "core/tree_removal.h"
#include "tasks/deletion_policy.h"
#include "tasks/folder_guard.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>

namespace {

// The finish texts, marked for the translation tools under one context.
const char* const k_not_deleted = QT_TRANSLATE_NOOP("data_deletion", "%1 of %2 recordings could not be deleted.");
const char* const k_not_removed = QT_TRANSLATE_NOOP("data_deletion", "%1 of %2 recordings could not be removed.");
const char* const k_not_opened = QT_TRANSLATE_NOOP("data_deletion", "The catalogue could not be opened.");
const char* const k_not_written = QT_TRANSLATE_NOOP("data_deletion", "The catalogue could not be written.");
const char* const k_folder_kept = QT_TRANSLATE_NOOP("data_deletion", "A recording folder could not be deleted: %1.");
const char* const k_data_set_folder_kept =
    QT_TRANSLATE_NOOP("data_deletion", "The folder of the data set %1 could not be deleted: %2.");

QString translated(const char* text)
{
    return QCoreApplication::translate("data_deletion", text);
}

void abandon(sqlite3* db)
{
    if (in_transaction(db))
        rollback_transaction(db);
}

enum class unit_result { done, folder_kept, catalogue_failed };

// What went wrong in a run, for the finish text.
struct run_failures {
    int recordings = 0;          // recordings left in the catalogue
    int folder_error = 0;        // the first errno of a recording folder
    bool catalogue_unwritten = false;
    bool catalogue_unopened = false;
    QStringList data_set_texts;  // data sets whose folder stayed
};

// One unit: the row goes in a transaction that commits only once the
// folder is gone. Nothing on disk is touched before the row's removal has
// succeeded, so a catalogue that cannot be written keeps the folder; a
// folder that cannot go as a whole (the removal checks it first) rolls the
// row back, so the recording stays listed and may be deleted again. Only a
// commit that fails after the folder went leaves a row without its folder;
// deleting it again then finds nothing on disk and takes the row.
unit_result delete_unit(sqlite3* db, const data_info& record, const folder_decision& folder, int& error)
{
    const std::string where = utf8_from_wide(record.data_path);
    if (begin_transaction(db) != 0 || delete_recording(db, record.data_import_id, record.dir_name) != 0) {
        abandon(db);
        log_printf("delete_data row kept %s: the catalogue could not be written", where.c_str());
        return unit_result::catalogue_failed;
    }
    if (folder.verdict == folder_verdict::remove) {
        const int rc = remove_tree_below(folder.base, folder.relative);
        if (rc != 0 && rc != ENOENT) {
            abandon(db);
            log_printf("delete_data row kept %s: folder not deleted err:%d", where.c_str(), rc);
            error = rc;
            return unit_result::folder_kept;
        }
    }
    if (commit_transaction(db) != 0) {
        abandon(db);
        log_printf("delete_data row kept %s: the catalogue could not be written", where.c_str());
        return unit_result::catalogue_failed;
    }
    return unit_result::done;
}

std::size_t depth_of(const std::string& comparable)
{
    return static_cast<std::size_t>(std::count(comparable.begin(), comparable.end(), '/'));
}

enum class drop_result { dropped, folder_kept, catalogue_failed };

// One data set's row, with its recordings' rows when `with_recordings`, in
// a transaction that commits only once its folder is gone: a folder that
// cannot go keeps the rows (an empty data set may be deleted again), a
// catalogue that cannot be written keeps the folder.
drop_result drop_data_set(sqlite3* db, const import_data_info& data_set, const folder_decision& folder,
                          bool with_recordings, run_failures& failures)
{
    const auto catalogue_failed = [&] {
        abandon(db);
        log_printf("delete_data data set kept %s: the catalogue could not be written", data_set.id.c_str());
        failures.catalogue_unwritten = true;
        return drop_result::catalogue_failed;
    };
    if (begin_transaction(db) != 0 || (with_recordings && delete_recordings_of_data_set(db, data_set.id) != 0) ||
        delete_data_set_row(db, data_set.id) != 0)
        return catalogue_failed();
    if (folder.verdict == folder_verdict::remove) {
        const int rc = remove_tree_below(folder.base, folder.relative);
        if (rc != 0 && rc != ENOENT) {
            abandon(db);
            log_printf("delete_data data set kept %s: folder not deleted err:%d %s", data_set.id.c_str(), rc,
                       utf8_from_wide(data_set.local_root).c_str());
            failures.data_set_texts << translated(k_data_set_folder_kept)
                                           .arg(QString::fromStdWString(data_set.name),
                                                QString::fromStdString(system_error_text(rc)));
            return drop_result::folder_kept;
        }
    }
    if (commit_transaction(db) != 0)
        return catalogue_failed();
    return drop_result::dropped;
}

// Drops each data set of `ids` that holds no recording any more. With
// folders, the deepest go first, each judged against the data sets still
// catalogued after the drops before it: a folder that held only data sets
// dropped in this run goes as well.
bool drop_emptied_data_sets(sqlite3* db, const std::set<std::string>& ids, bool with_folders,
                            run_failures& failures)
{
    std::vector<import_data_info> emptied;
    for (const std::string& id : ids) {
        log_printf("del data_import_id:%s", id.c_str());
        int count = 0;
        if (count_recordings(db, id, count) != 0 || count >= 1)
            continue;
        import_data_info data_set;
        if (get_data_set(id, data_set) == 0 && data_set.id == id)
            emptied.push_back(data_set);
    }
    if (with_folders) {
        std::stable_sort(emptied.begin(), emptied.end(), [](const import_data_info& a, const import_data_info& b) {
            return depth_of(comparable_path(a.local_root)) > depth_of(comparable_path(b.local_root));
        });
    }

    bool dropped = false;
    for (const import_data_info& data_set : emptied) {
        const folder_decision folder = with_folders ? deletion_policy().data_set_folder(data_set)
                                                    : folder_decision{folder_verdict::absent, {}, {}};
        const drop_result result = drop_data_set(db, data_set, folder, false, failures);
        if (result == drop_result::catalogue_failed)
            break;
        if (result == drop_result::folder_kept)
            continue;
        dropped = true;
    }
    return dropped;
}

std::string finish_text(const run_failures& failures, int total, bool with_folders)
{
    QStringList parts;
    if (failures.recordings > 0) {
        parts << translated(with_folders ? k_not_deleted : k_not_removed).arg(failures.recordings).arg(total);
    }
    if (failures.catalogue_unopened)
        parts << translated(k_not_opened);
    else if (failures.catalogue_unwritten)
        parts << translated(k_not_written);
    if (failures.folder_error != 0)
        parts << translated(k_folder_kept).arg(QString::fromStdString(system_error_text(failures.folder_error)));
    parts << failures.data_set_texts;
    return parts.join(' ').toStdString();
}

deletion_outcome finish(deletion_outcome outcome, const run_failures& failures, int total, bool with_folders)
{
    outcome.text = finish_text(failures, total, with_folders);
    outcome.success = outcome.text.empty();
    if (!outcome.success)
        log_printf("delete_data failed: %d of %d recordings kept, %s", failures.recordings, total,
                   failures.catalogue_unopened || failures.catalogue_unwritten ? "catalogue not written"
                                                                              : "folders not deleted");
    return outcome;
}

deletion_outcome run_deletion(const std::vector<data_info>& records, std::set<std::string> touched,
                              bool with_folders, const std::function<void(double)>& progress,
                              const std::atomic<bool>* abort)
{
    const int total = static_cast<int>(records.size());
    run_failures failures;
    deletion_outcome outcome;
    sqlite3* db = open_catalogue();
    if (!db) {
        failures.catalogue_unopened = true;
        failures.recordings = total;
    } else {
        std::optional<deletion_policy> policy;
        if (with_folders)
            policy.emplace();
        int attempted = 0;
        for (const data_info& record : records) {
            if (abort && *abort)
                break;
            touched.insert(record.data_import_id);
            const folder_decision folder =
                policy ? policy->recording_folder(record) : folder_decision{folder_verdict::absent, {}, {}};
            int error = 0;
            const unit_result result = delete_unit(db, record, folder, error);
            if (result == unit_result::catalogue_failed) {
                // Every later write would fail the same way: the rest stays.
                failures.catalogue_unwritten = true;
                failures.recordings += total - attempted;
                break;
            }
            ++attempted;
            if (result == unit_result::folder_kept) {
                ++failures.recordings;
                if (failures.folder_error == 0)
                    failures.folder_error = error;
            }
            if (progress)
                progress(static_cast<double>(attempted) / total);
        }
        if (!failures.catalogue_unwritten)
            outcome.dropped = drop_emptied_data_sets(db, touched, with_folders, failures);
        close_catalogue(db);
    }

    return finish(outcome, failures, total, with_folders);
}

// A data set whose folder may go as a whole: every row in one transaction
// (drop_data_set). The removal checks the whole tree before it takes
// anything, so a folder that cannot go stays whole with every row.
deletion_outcome delete_whole_data_set(const import_data_info& data_set, int total, const folder_decision& folder,
                                       bool with_folders)
{
    run_failures failures;
    deletion_outcome outcome;
    sqlite3* db = open_catalogue();
    if (!db)
        failures.catalogue_unopened = true;
    else
        outcome.dropped = drop_data_set(db, data_set, folder, true, failures) == drop_result::dropped;
    close_catalogue(db);
    if (!outcome.dropped)
        failures.recordings = total;
    return finish(outcome, failures, total, with_folders);
}

} // namespace

deletion_outcome delete_recordings(const std::vector<data_info>& records, bool with_folders,
                                   const std::function<void(double)>& progress, const std::atomic<bool>* abort)
{
    return run_deletion(records, {}, with_folders, progress, abort);
}

deletion_outcome delete_data_set(const import_data_info& data_set, bool with_folders)
{
    std::vector<data_info> records;
    if (list_recordings_by_valid_type(data_set, false, false, false, records) != 0) {
        log_printf("delete_data data set %s: its recordings could not be listed", data_set.id.c_str());
        deletion_outcome outcome;
        outcome.success = false;
        outcome.text = translated(k_not_opened).toStdString();
        return outcome;
    }
    const folder_decision folder = with_folders ? deletion_policy().data_set_folder(data_set)
                                                : folder_decision{folder_verdict::absent, {}, {}};
    if (folder.verdict == folder_verdict::remove || folder.verdict == folder_verdict::absent)
        return delete_whole_data_set(data_set, static_cast<int>(records.size()), folder, with_folders);
    // The folder may not go as a whole (it holds another data set or the
    // home folder): recording by recording, each folder by the policy.
    return run_deletion(records, {data_set.id}, with_folders, {}, nullptr);
}
