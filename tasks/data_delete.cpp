// The deletion of aqs_func_obj: recordings leave the catalogue one by one
// (with their folders for Delete), then every data set left empty is
// dropped. Folders are removed only where the catalogue names them, and
// never where another data set or the user's home lives below.
#include "tasks/aqs_func_obj.h"

#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "platform/keep_awake.h"
#include "tasks/folder_guard.h"

#include <map>
#include <set>

namespace {

// The catalogue as it was before this run touched it: which folders it
// names, for the recording folders and for the data sets around them.
class folder_authority {
public:
    folder_authority()
    {
        std::vector<import_data_info> sets;
        list_data_sets(sets);
        for (const import_data_info& s : sets)
            roots_.push_back({s.id, comparable_path(s.local_root)});
    }

    // Whether the recording's folder may go with its row. Call before the
    // row is deleted.
    bool may_delete_recording_folder(const data_info& record)
    {
        const std::string folder = comparable_path(record.data_path);
        const known_set& set = data_set(record.data_import_id);
        const std::string where = utf8_from_wide(record.data_path);
        if (!set.found || set.dir_names.count(record.dir_name) == 0 || !plain_name(record.dir_name) ||
            folder != comparable_path(join_path(set.local_root, record.dir_name))) {
            log_printf("delete_data keep %s: not a catalogued recording folder", where.c_str());
            return false;
        }
        return may_delete(folder, std::string(), where);
    }

    // Whether a dropped data set's folder may go, against the data sets
    // still catalogued after the drops.
    static bool may_delete_data_set_folder(const std::string& id, const std::wstring& local_root)
    {
        folder_authority now;
        return now.may_delete(comparable_path(local_root), id, utf8_from_wide(local_root));
    }

private:
    struct known_set {
        bool found = false;
        std::wstring local_root;
        std::set<std::wstring> dir_names;
    };
    struct root {
        std::string id;
        std::string folder;
    };

    static bool plain_name(const std::wstring& name)
    {
        return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos &&
               name.find(L'\\') == std::wstring::npos;
    }

    bool may_delete(const std::string& folder, const std::string& own_id, const std::string& where) const
    {
        if (is_protected_folder(folder)) {
            log_printf("delete_data keep %s: protected folder", where.c_str());
            return false;
        }
        for (const root& r : roots_) {
            if (r.id != own_id && path_is_within(r.folder, folder)) {
                log_printf("delete_data keep %s: holds data set %s", where.c_str(), r.id.c_str());
                return false;
            }
        }
        return true;
    }

    const known_set& data_set(const std::string& id)
    {
        auto it = sets_.find(id);
        if (it != sets_.end())
            return it->second;
        known_set& set = sets_[id];
        import_data_info info;
        info.id = id;
        if (get_data_set(id, info) == 0 && !info.local_root.empty()) {
            set.found = true;
            set.local_root = info.local_root;
            std::vector<data_info> recordings;
            list_recordings_by_valid_type(info, false, false, false, recordings);
            for (const data_info& r : recordings)
                set.dir_names.insert(r.dir_name);
        }
        return set;
    }

    std::vector<root> roots_;
    std::map<std::string, known_set> sets_;
};

} // namespace

void aqs_func_obj::delete_data(std::vector<data_info>* data_info_vector, std::vector<int>* delete_list, bool rm)
{
    delete_abort_flag = false;
    keep_awake awake("Deleting recordings");

    std::vector<const data_info*> units;
    if (data_info_vector) {
        if (delete_list && !delete_list->empty()) {
            for (int index : *delete_list) {
                if (index >= 0 && static_cast<std::size_t>(index) < data_info_vector->size())
                    units.push_back(&(*data_info_vector)[static_cast<std::size_t>(index)]);
                else
                    log_printf("delete_data index:%d out of range", index);
            }
        } else {
            for (const data_info& d : *data_info_vector)
                units.push_back(&d);
        }
    }

    folder_authority authority;
    std::set<std::string> touched;
    const std::size_t n = units.size();
    for (std::size_t i = 0; i < n && !delete_abort_flag; ++i) {
        const data_info record = *units[i];
        touched.insert(record.data_import_id);
        const bool remove_folder =
            rm && is_directory(record.data_path) && authority.may_delete_recording_folder(record);
        delete_recording(record.data_import_id, record.dir_name);
        if (remove_folder)
            shell_delete(record.data_path);
        emit delete_data_progress(static_cast<double>(i + 1) / n);
    }

    bool dropped = false;
    std::vector<import_data_info> dropped_sets;
    for (const std::string& id : touched) {
        log_printf("del data_import_id:%s", id.c_str());
        int count = 0;
        count_recordings(id, count);
        if (count >= 1)
            continue;
        import_data_info data_set;
        data_set.id = id;
        get_data_set(id, data_set);
        delete_data_set_row(id);
        dropped = true;
        dropped_sets.push_back(data_set);
    }
    // After all drops, so that a data-set folder holding another data set
    // dropped in the same run goes as well.
    if (rm) {
        for (const import_data_info& s : dropped_sets) {
            if (is_directory(s.local_root) && folder_authority::may_delete_data_set_folder(s.id, s.local_root))
                shell_delete(s.local_root);
        }
    }

    emit delete_data_finish(true, std::string(), dropped);
    log_printf("delete_data finish thread");
}
