#include "tasks/data_deletion.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "catalogue/sql_access.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/run_journal.h"
#include "core/text_convert.h"
#include "core/tree_removal.h"
#include "tasks/deletion_policy.h"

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
const char* const k_journal_unwritten =
    QT_TRANSLATE_NOOP("data_deletion", "The deletion could not be recorded in its journal: %1.");
const char* const k_folder_kept = QT_TRANSLATE_NOOP("data_deletion", "A recording folder could not be deleted: %1.");
const char* const k_data_set_folder_kept =
    QT_TRANSLATE_NOOP("data_deletion", "The folder of the data set %1 could not be deleted: %2.");
const char* const k_kept_one_item =
    QT_TRANSLATE_NOOP("data_deletion", "The folder %1 was kept: it holds 1 other item.");
const char* const k_kept_items = QT_TRANSLATE_NOOP("data_deletion", "The folder %1 was kept: it holds %2 other items.");

QString translated(const char* text)
{
    return QCoreApplication::translate("data_deletion", text);
}

void abandon(sqlite3* db)
{
    if (in_transaction(db))
        rollback_transaction(db);
}

enum class unit_result { done, folder_kept, catalogue_failed, journal_failed };

// What went wrong in a run, and what stayed on purpose, for the finish text.
struct run_failures {
    int recordings = 0;          // recordings left in the catalogue
    int folder_error = 0;        // the first errno of a recording folder
    int journal_error = 0;       // the errno of a journal that could not be written
    bool catalogue_unwritten = false;
    bool catalogue_unopened = false;
    QStringList data_set_texts;  // data sets whose folder could not go
    QStringList kept_texts;      // data-set folders kept for what else they hold
};

// One unit: the row goes in a transaction that commits only once the
// folder is gone. Nothing on disk is touched before the row's removal has
// succeeded and the journal has been told, so a catalogue that cannot be
// written keeps the folder; a folder that cannot go as a whole (the
// removal checks it first) rolls the row back, so the recording stays
// listed and may be deleted again. A run killed after the folder went and
// before the commit left "gone" in its journal, and the next start takes
// the row.
unit_result delete_unit(sqlite3* db, run_journal& journal, const data_info& record, const folder_decision& folder,
                        int& error)
{
    const std::string where = escaped_bytes(record.data_path);
    if (begin_transaction(db) != 0 || delete_recording(db, record.data_import_id, record.dir_name) != 0) {
        abandon(db);
        log_printf("delete_data row kept %s: the catalogue could not be written", where.c_str());
        return unit_result::catalogue_failed;
    }
    if (folder.verdict == folder_verdict::remove) {
        const journal_item item =
            removal_item(record.data_import_id, record.dir_name, join_path(folder.base, folder.relative));
        if (const int rc = journal.note(journal_step::removal(journal_step_kind::remove, {item}))) {
            abandon(db);
            log_printf("delete_data row kept %s: the journal could not be written err:%d", where.c_str(), rc);
            error = rc;
            return unit_result::journal_failed;
        }
        const int rc = remove_tree_below(folder.base, folder.relative);
        if (rc != 0 && rc != ENOENT) {
            abandon(db);
            log_printf("delete_data row kept %s: folder not deleted err:%d", where.c_str(), rc);
            error = rc;
            return unit_result::folder_kept;
        }
        // Logged by the journal when it fails; the commit below makes the
        // catalogue agree all the same.
        journal.note(journal_step::removal(journal_step_kind::gone, {item}));
    }
    if (commit_transaction(db) != 0) {
        abandon(db);
        log_printf("delete_data row kept %s: the catalogue could not be written", where.c_str());
        return unit_result::catalogue_failed;
    }
    return unit_result::done;
}

// How deep a data set's folder lies as the catalogue names it, links not
// resolved: a data set behind a link inside another one's folder is in it.
std::size_t depth_of(const std::wstring& local_root)
{
    const std::wstring folder = without_trailing_separator(normalise_separators(local_root));
    return static_cast<std::size_t>(std::count(folder.begin(), folder.end(), L'/'));
}

// The entries of a real folder at `folder` (not followed when it is a
// link); 0 when there is none or it cannot be read.
int entries_in(const std::wstring& folder)
{
    std::wstring base;
    std::wstring name;
    split_path(without_trailing_separator(folder), base, name);
    if (base.empty())
        base = L"/";
    int entries = 0;
    return count_entries_below(base, name, entries) == 0 ? entries : 0;
}

// The kept folder's sentence, in the form for one item or more.
QString kept_text(const import_data_info& data_set, int entries)
{
    const QString name = QString::fromStdWString(folder_name_of(data_set.local_root));
    return entries == 1 ? translated(k_kept_one_item).arg(name) : translated(k_kept_items).arg(name).arg(entries);
}

// The folder step of a drop: the link standing for the folder goes itself;
// a real folder goes only when empty, announced in the journal first.
// Returns 0, or ENOTEMPTY with `kept` set, or the removal's error.
int remove_data_set_folder(const import_data_info& data_set, const folder_decision& folder, run_journal* journal,
                           int& kept)
{
    kept = 0;
    if (!folder.link) {
        if (count_entries_below(folder.base, folder.relative, kept) == 0 && kept > 0)
            return ENOTEMPTY;
    }
    const journal_item item = removal_item(data_set.id, std::wstring(), join_path(folder.base, folder.relative));
    if (journal) {
        if (const int rc = journal->note(journal_step::removal(journal_step_kind::remove, {item})))
            return rc;
    }
    const int rc = folder.link ? remove_tree_below(folder.base, folder.relative)
                               : remove_empty_folder_below(folder.base, folder.relative);
    if (rc == ENOTEMPTY) {
        // Something arrived after the look: it stays, and the folder with it.
        kept = std::max(1, entries_in(data_set.local_root));
        return ENOTEMPTY;
    }
    if (rc != 0 && rc != ENOENT)
        return rc;
    if (journal)
        journal->note(journal_step::removal(journal_step_kind::gone, {item}));
    return 0;
}

// Drops each data set of `ids` that holds no recording. With folders, the
// deepest go first, each judged against the data sets still catalogued
// after the drops before it: a folder that held only data sets dropped in
// this run goes as well.
bool drop_emptied_data_sets(sqlite3* db, run_journal& journal, const std::set<std::string>& ids, bool with_folders,
                            run_failures& failures)
{
    std::vector<import_data_info> emptied;
    for (const std::string& id : ids) {
        log_printf("del data_import_id:%s", escaped_bytes(id).c_str());
        int count = 0;
        if (count_recordings(db, id, count) != 0 || count >= 1)
            continue;
        import_data_info data_set;
        bool found = false;
        if (get_data_set(db, id, data_set, found) == 0 && found)
            emptied.push_back(data_set);
    }
    if (with_folders) {
        std::stable_sort(emptied.begin(), emptied.end(), [](const import_data_info& a, const import_data_info& b) {
            return depth_of(a.local_root) > depth_of(b.local_root);
        });
    }

    bool dropped = false;
    for (const import_data_info& data_set : emptied) {
        const data_set_drop drop = drop_data_set_if_empty(db, data_set, with_folders, &journal);
        switch (drop.result) {
        case data_set_drop::catalogue_failed:
            failures.catalogue_unwritten = true;
            return dropped;
        case data_set_drop::folder_failed:
            failures.data_set_texts << translated(k_data_set_folder_kept)
                                           .arg(QString::fromStdWString(data_set.name),
                                                QString::fromStdString(system_error_text(drop.error)));
            break;
        case data_set_drop::dropped:
            dropped = true;
            if (drop.kept_entries > 0)
                failures.kept_texts << kept_text(data_set, drop.kept_entries);
            break;
        case data_set_drop::not_empty:
            break;
        }
    }
    return dropped;
}

// The failures first (they make the run fail), then what stayed on purpose.
std::string finish_text(const run_failures& failures, int total, bool with_folders, bool& failed)
{
    QStringList parts;
    if (failures.recordings > 0) {
        parts << translated(with_folders ? k_not_deleted : k_not_removed).arg(failures.recordings).arg(total);
    }
    if (failures.catalogue_unopened)
        parts << translated(k_not_opened);
    else if (failures.catalogue_unwritten)
        parts << translated(k_not_written);
    if (failures.journal_error != 0)
        parts << translated(k_journal_unwritten).arg(QString::fromStdString(system_error_text(failures.journal_error)));
    if (failures.folder_error != 0)
        parts << translated(k_folder_kept).arg(QString::fromStdString(system_error_text(failures.folder_error)));
    parts << failures.data_set_texts;
    failed = !parts.isEmpty();
    parts << failures.kept_texts;
    return parts.join(' ').toStdString();
}

deletion_outcome finish(deletion_outcome outcome, const run_failures& failures, int total, bool with_folders)
{
    bool failed = false;
    outcome.text = finish_text(failures, total, with_folders, failed);
    outcome.success = !failed;
    if (failed)
        log_printf("delete_data failed: %d of %d recordings kept, %s", failures.recordings, total,
                   failures.catalogue_unopened || failures.catalogue_unwritten ? "catalogue not written"
                   : failures.journal_error != 0                             ? "journal not written"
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
        return finish(outcome, failures, total, with_folders);
    }

    std::set<std::string> named = touched;
    for (const data_info& record : records)
        named.insert(record.data_import_id);
    run_journal journal;
    if (const int rc = journal.open(with_folders ? k_journal_delete : k_journal_remove,
                                    std::vector<std::string>(named.begin(), named.end()))) {
        close_catalogue(db);
        failures.journal_error = rc;
        failures.recordings = total;
        return finish(outcome, failures, total, with_folders);
    }

    std::optional<deletion_policy> policy;
    if (with_folders)
        policy.emplace();
    int attempted = 0;
    for (const data_info& record : records) {
        if (abort && *abort)
            break;
        // An abort leaves the data sets not reached yet as they are.
        touched.insert(record.data_import_id);
        const folder_decision folder =
            policy ? policy->recording_folder(record) : folder_decision{folder_verdict::absent, {}, {}};
        int error = 0;
        const unit_result result = delete_unit(db, journal, record, folder, error);
        if (result == unit_result::catalogue_failed || result == unit_result::journal_failed) {
            // Every later write would fail the same way: the rest stays.
            if (result == unit_result::catalogue_failed)
                failures.catalogue_unwritten = true;
            else
                failures.journal_error = error;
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
    if (!failures.catalogue_unwritten && failures.journal_error == 0)
        outcome.dropped = drop_emptied_data_sets(db, journal, touched, with_folders, failures);
    journal.close();
    close_catalogue(db);

    return finish(outcome, failures, total, with_folders);
}

} // namespace

std::wstring folder_name_of(const std::wstring& folder)
{
    std::wstring parent;
    std::wstring name;
    split_path(without_trailing_separator(normalise_separators(folder)), parent, name);
    return name;
}

data_set_drop drop_data_set_if_empty(sqlite3* db, const import_data_info& data_set, bool with_folders,
                                     run_journal* journal)
{
    data_set_drop drop;
    int count = 0;
    if (count_recordings(db, data_set.id, count) != 0) {
        drop.result = data_set_drop::catalogue_failed;
        return drop;
    }
    if (count > 0)
        return drop;

    const folder_decision folder = with_folders ? deletion_policy().data_set_folder(data_set)
                                                : folder_decision{folder_verdict::absent, {}, {}};
    const auto catalogue_failed = [&] {
        abandon(db);
        log_printf("delete_data data set kept %s: the catalogue could not be written",
                   escaped_bytes(data_set.id).c_str());
        drop.result = data_set_drop::catalogue_failed;
        return drop;
    };
    if (begin_transaction(db) != 0 || delete_data_set_row(db, data_set.id) != 0)
        return catalogue_failed();
    if (folder.verdict == folder_verdict::remove) {
        const int rc = remove_data_set_folder(data_set, folder, journal, drop.kept_entries);
        if (rc != 0 && rc != ENOTEMPTY) {
            abandon(db);
            log_printf("delete_data data set kept %s: folder not deleted err:%d %s",
                       escaped_bytes(data_set.id).c_str(), rc,
                       escaped_bytes(data_set.local_root).c_str());
            drop.result = data_set_drop::folder_failed;
            drop.error = rc;
            return drop;
        }
    } else if (with_folders && (folder.verdict == folder_verdict::holds_data_set ||
                                folder.verdict == folder_verdict::protected_folder)) {
        drop.kept_entries = entries_in(data_set.local_root);
    }
    if (drop.kept_entries > 0)
        log_printf("delete_data keep %s: it is not empty (%d entries)", escaped_bytes(data_set.local_root).c_str(),
                   drop.kept_entries);
    if (commit_transaction(db) != 0)
        return catalogue_failed();
    drop.result = data_set_drop::dropped;
    return drop;
}

deletion_outcome delete_recordings(const std::vector<data_info>& records, bool with_folders,
                                   const std::function<void(double)>& progress, const std::atomic<bool>* abort)
{
    return run_deletion(records, {}, with_folders, progress, abort);
}

deletion_outcome delete_data_set(const import_data_info& data_set, bool with_folders)
{
    std::vector<data_info> records;
    if (list_recordings_by_valid_type(data_set, false, false, false, records) != 0) {
        log_printf("delete_data data set %s: its recordings could not be listed", escaped_bytes(data_set.id).c_str());
        deletion_outcome outcome;
        outcome.success = false;
        outcome.text = translated(k_not_opened).toStdString();
        return outcome;
    }
    return run_deletion(records, {data_set.id}, with_folders, {}, nullptr);
}
