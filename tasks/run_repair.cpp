#include "tasks/run_repair.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/run_journal.h"
#include "core/text_convert.h"
#include "core/tree_removal.h"
#include "recording/data_info.h"
#include "tasks/data_deletion.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using recording_key = std::pair<std::string, std::wstring>;

std::string u8(const std::wstring& path)
{
    return utf8_from_wide(path);
}

bool is_regular_file(const std::wstring& path)
{
    struct stat st{};
    return ::lstat(u8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether nothing at all is at `path` (a link counts as something).
bool is_absent(const std::wstring& path)
{
    struct stat st{};
    return ::lstat(u8(path).c_str(), &st) != 0 && errno == ENOENT;
}

// Unlinks the regular file at `path`; a link or a folder there stays.
bool remove_file(const std::wstring& path)
{
    return is_regular_file(path) && ::unlink(u8(path).c_str()) == 0;
}

// The folder at `path` when it is a real folder holding nothing: 0,
// ENOENT, ENOTEMPTY, ENOTDIR (a link or a file), or the error.
int remove_folder_if_empty(const std::wstring& path)
{
    std::wstring parent;
    std::wstring name;
    split_path(without_trailing_separator(path), parent, name);
    return remove_empty_folder_below(parent.empty() ? std::wstring(L"/") : parent, name);
}

int entries_of(const std::wstring& path)
{
    std::wstring parent;
    std::wstring name;
    split_path(without_trailing_separator(path), parent, name);
    int entries = 0;
    count_entries_below(parent.empty() ? std::wstring(L"/") : parent, name, entries);
    return entries;
}

// The part files of the journal.
void take_back_parts(const journal_contents& journal, const std::string& who)
{
    for (const journal_step& step : journal.steps) {
        if (step.kind != journal_step_kind::part)
            continue;
        const journal_item& item = step.items.front();
        if (remove_file(item.path))
            log_printf("%s removed part file %s", who.c_str(), escaped_bytes(item.path).c_str());
    }
}

// The recording folders the run created that have no row, newest first:
// the files its downloads named, then the folder when nothing else is in it.
int take_back_recording_folders(sqlite3* db, const journal_contents& journal, const std::string& who)
{
    std::map<recording_key, std::vector<std::wstring>> files;
    for (const journal_step& step : journal.steps)
        if (step.kind == journal_step_kind::part)
            files[{step.items.front().data_set, step.items.front().dir_name}].push_back(step.items.front().file);

    for (auto it = journal.steps.rbegin(); it != journal.steps.rend(); ++it) {
        if (it->kind != journal_step_kind::folder || it->items.front().dir_name.empty())
            continue;
        const journal_item& item = it->items.front();
        bool catalogued = false;
        if (const int rc = recording_exists(db, item.data_set, item.dir_name, catalogued))
            return rc;
        if (catalogued || is_absent(item.path))
            continue;
        for (const std::wstring& file : files[{item.data_set, item.dir_name}])
            remove_file(file);
        const int rc = remove_folder_if_empty(item.path);
        if (rc == 0)
            log_printf("%s removed recording folder %s (not catalogued)", who.c_str(),
                       escaped_bytes(item.path).c_str());
        else if (rc == ENOTEMPTY)
            log_printf("%s kept %s: it is not empty (%d entries)", who.c_str(), escaped_bytes(item.path).c_str(),
                       entries_of(item.path));
        else if (rc != ENOENT)
            log_printf("%s kept %s: err:%d", who.c_str(), escaped_bytes(item.path).c_str(), rc);
    }
    return 0;
}

// The data sets the run created that hold no recording: the folder it
// created when nothing is in it, then the row. A data set whose folder
// holds something else keeps its row, so that folder stays listed.
int take_back_data_sets(sqlite3* db, const journal_contents& journal, const std::string& who)
{
    std::vector<std::string> ids;
    std::map<std::string, std::wstring> created_folder;
    for (const journal_step& step : journal.steps) {
        const journal_item& item = step.items.front();
        const bool own_folder = step.kind == journal_step_kind::folder && item.dir_name.empty();
        if (!own_folder && step.kind != journal_step_kind::data_set)
            continue;
        if (std::find(ids.begin(), ids.end(), item.data_set) == ids.end())
            ids.push_back(item.data_set);
        if (own_folder)
            created_folder[item.data_set] = item.path;
    }

    for (const std::string& id : ids) {
        import_data_info data_set;
        bool found = false;
        if (const int rc = get_data_set(db, id, data_set, found))
            return rc;
        if (found) {
            int count = 0;
            if (const int rc = count_recordings(db, id, count))
                return rc;
            if (count > 0)
                continue;
        }
        const auto folder = created_folder.find(id);
        int folder_rc = ENOENT;
        if (folder != created_folder.end()) {
            folder_rc = remove_folder_if_empty(folder->second);
            if (folder_rc == ENOTEMPTY) {
                log_printf("%s kept data set %s: its folder %s is not empty (%d entries)", who.c_str(), id.c_str(),
                           escaped_bytes(folder->second).c_str(), entries_of(folder->second));
                continue;
            }
            if (folder_rc != 0 && folder_rc != ENOENT) {
                log_printf("%s kept data set %s: its folder %s err:%d", who.c_str(), id.c_str(),
                           escaped_bytes(folder->second).c_str(), folder_rc);
                continue;
            }
        }
        if (found) {
            if (const int rc = delete_data_set_row(db, id))
                return rc;
            log_printf("%s removed empty data set %s (%s)", who.c_str(), id.c_str(),
                       escaped_bytes(data_set.local_root).c_str());
        } else if (folder_rc == 0) {
            log_printf("%s removed data set folder %s (not catalogued)", who.c_str(),
                       escaped_bytes(folder->second).c_str());
        }
    }
    return 0;
}

// Whether the removal of `item` was done: the journal says so, or nothing
// is left at its path while the folder above is the very one it was when
// the removal was announced (the run died between the last removal and its
// "gone" line). An absent folder above, or another one mounted there, says
// nothing, and the row stays.
bool removal_done(const journal_item& item, const std::set<recording_key>& gone)
{
    if (gone.count({item.data_set, item.dir_name}) > 0)
        return true;
    if (!is_absent(item.path) || (item.parent_device == 0 && item.parent_inode == 0))
        return false;
    std::wstring parent;
    std::wstring name;
    split_path(item.path, parent, name);
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    return folder_identity(parent.empty() ? std::wstring(L"/") : parent, device, inode) &&
           device == item.parent_device && inode == item.parent_inode;
}

// A killed delete: the rows of what its journal records as gone, then its
// data sets left without recordings, as the run would have dropped them.
int finish_removals(sqlite3* db, const journal_contents& journal, const std::string& who)
{
    std::set<recording_key> gone;
    for (const journal_step& step : journal.steps)
        if (step.kind == journal_step_kind::gone)
            for (const journal_item& item : step.items)
                gone.insert({item.data_set, item.dir_name});

    for (const journal_step& step : journal.steps) {
        if (step.kind != journal_step_kind::remove)
            continue;
        for (const journal_item& item : step.items) {
            if (item.dir_name.empty())
                continue;  // a data set's own folder: its row goes below
            bool catalogued = false;
            if (const int rc = recording_exists(db, item.data_set, item.dir_name, catalogued))
                return rc;
            if (!catalogued)
                continue;
            if (!removal_done(item, gone)) {
                log_printf("%s kept the row of %s: its removal had begun", who.c_str(),
                           escaped_bytes(item.path).c_str());
                continue;
            }
            if (const int rc = delete_recording(db, item.data_set, item.dir_name))
                return rc;
            log_printf("%s removed the row of deleted recording %s", who.c_str(), escaped_bytes(item.path).c_str());
        }
    }

    const bool with_folders = journal.run == k_journal_delete;
    for (const std::string& id : journal.data_sets) {
        import_data_info data_set;
        bool found = false;
        if (const int rc = get_data_set(db, id, data_set, found))
            return rc;
        if (!found)
            continue;
        const data_set_drop drop = drop_data_set_if_empty(db, data_set, with_folders, nullptr);
        if (drop.result == data_set_drop::catalogue_failed)
            return EIO;
        if (drop.result == data_set_drop::dropped)
            log_printf("%s removed data set %s left empty by the deletion (%s)", who.c_str(), id.c_str(),
                       escaped_bytes(data_set.local_root).c_str());
        else if (drop.result == data_set_drop::folder_failed)
            log_printf("%s kept data set %s: its folder err:%d", who.c_str(), id.c_str(), drop.error);
    }
    return 0;
}

// The journal's file name as log lines show it.
std::string journal_name(const std::wstring& path)
{
    std::wstring folder;
    std::wstring name;
    split_path(path, folder, name);
    return escaped_bytes(name);
}

} // namespace

int take_back_uncatalogued(sqlite3* db, const journal_contents& journal, const std::string& who)
{
    take_back_parts(journal, who);
    if (const int rc = take_back_recording_folders(db, journal, who))
        return rc;
    return take_back_data_sets(db, journal, who);
}

run_repair_summary finish_killed_runs()
{
    run_repair_summary summary;
    for (const std::wstring& path : list_journals()) {
        const std::string name = journal_name(path);
        orphan_journal orphan;
        const int claimed = orphan.claim(path);
        if (claimed == EWOULDBLOCK) {
            ++summary.running;
            continue;
        }
        if (claimed == ENOENT)
            continue;
        std::string text;
        int rc = claimed != 0 ? claimed : orphan.read(text);
        journal_contents journal;
        std::string error;
        if (rc != 0 || !parse_run_journal(text, journal, error)) {
            log_printf("run_repair kept unreadable journal %s: %s", escaped_bytes(path).c_str(),
                       rc != 0 ? ("err:" + std::to_string(rc)).c_str() : escaped_bytes(error).c_str());
            ++summary.unreadable;
            continue;
        }
        if (!journal.begun) {
            // Its run died before it wrote its first line: nothing was begun.
            if (orphan.discard() == 0)
                log_printf("run_repair removed empty journal %s", name.c_str());
            continue;
        }

        log_printf("run_repair finishing %s run:%s", name.c_str(), escaped_bytes(journal.run).c_str());
        sqlite3* db = open_catalogue();
        if (!db) {
            log_printf("run_repair kept journal %s: the catalogue could not be opened", name.c_str());
            ++summary.failed;
            continue;
        }
        const std::string who = "run_repair " + name;
        rc = take_back_uncatalogued(db, journal, who);
        if (rc == 0 && (journal.run == k_journal_delete || journal.run == k_journal_remove))
            rc = finish_removals(db, journal, who);
        close_catalogue(db);
        if (rc != 0) {
            log_printf("run_repair kept journal %s: the catalogue could not be written err:%d", name.c_str(), rc);
            ++summary.failed;
            continue;
        }
        orphan.discard();
        ++summary.finished;
    }
    return summary;
}

int prepare_catalogue_at_start()
{
    const int rc = catalogue_prepare();
    finish_killed_runs();
    return rc;
}
