/*
 * Deletes a data set's folder from disk, whole where that is allowed, else recording by recording.
 * delete_data_set_files takes one other_data_sets snapshot and passes each candidate folder
 * through may_delete before shell_delete sees it. The checks compare paths in their
 * comparable_path form, while shell_delete gets the original path.
 */
#include "ui/data_list_widget_files.h"

#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/data_info.h"
#include "tasks/folder_guard.h"

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Filled once on construction, so that the loop over recordings does not list the catalogue again
// for each folder.
class other_data_sets {
public:
    explicit other_data_sets(const std::string& own_id)
    {
        std::vector<import_data_info> sets;
        list_data_sets(sets);
        for (const import_data_info& s : sets)
            if (s.id != own_id)
                roots_.push_back({s.name, comparable_path(s.local_root)});
    }

    // The name of a data set whose folder lies in `folder`, or null.
    const std::wstring* held_by(const std::string& folder) const
    {
        // The direction matters: /data is held by a set in /data/b, but /data/b is not held by a
        // set in /data. The result points into roots_ and lives no longer than this object.
        for (const root& r : roots_)
            if (path_is_within(r.folder, folder))
                return &r.name;
        return nullptr;
    }

private:
    struct root {
        std::wstring name;
        std::string folder;
    };
    std::vector<root> roots_;
};

bool may_delete(const std::string& folder, const other_data_sets& others, const std::string& where)
{
    if (is_protected_folder(folder)) {
        log_printf("dataset_delete keep %s: protected folder", where.c_str());
        return false;
    }
    if (const std::wstring* name = others.held_by(folder)) {
        log_printf("dataset_delete keep %s: holds data set %s", where.c_str(), utf8_from_wide(*name).c_str());
        return false;
    }
    return true;
}

// Keeps out names that, once joined, could lead to the data set's own folder or out of it, such as
// an empty name or "../b".
bool plain_name(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos &&
           name.find(L'\\') == std::wstring::npos;
}

} // namespace

int delete_data_set_files(const import_data_info& data_set)
{
    const std::string where = utf8_from_wide(data_set.local_root);
    if (!is_directory(data_set.local_root)) {
        log_printf("dataset_delete no folder:%s", where.c_str());
        return ENOENT;
    }
    const other_data_sets others(data_set.id);
    const std::string root = comparable_path(data_set.local_root);
    if (may_delete(root, others, where))
        return shell_delete(data_set.local_root);

    std::vector<data_info> recordings;
    list_recordings_by_valid_type(data_set, false, false, false, recordings);
    int rc = 0;
    for (const data_info& r : recordings) {
        if (!plain_name(r.dir_name))
            continue;
        const std::wstring folder = join_path(data_set.local_root, r.dir_name);
        const std::string inner = comparable_path(folder);
        if (inner == root || !path_is_within(inner, root) || !is_directory(folder) ||
            !may_delete(inner, others, utf8_from_wide(folder)))
            continue;
        // One failure does not stop the rest, and the first error is kept: results 0, 13, 5 return
        // 13. Folders skipped above leave rc as it is.
        const int e = shell_delete(folder);
        if (e != 0 && rc == 0)
            rc = e;
    }
    return rc;
}
