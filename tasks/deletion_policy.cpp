/*
 * Answers whether the folder of a recording or of a data set may go, and as which base and
 * relative name. The data set roots are read once at construction, and a data set's recordings at
 * the first question about it, so one object keeps answering from those readings while rows
 * disappear during a run. Both questions end in entry_decision, which looks at the disk and
 * applies the folder rules to a real folder only. A recording must first agree with the catalogue
 * and lie in a data set folder that is not a link.
 */
#include "tasks/deletion_policy.h"

#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/data_info.h"
#include "tasks/folder_guard.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// One name of a folder: '\' is an ordinary character of it on Linux.
bool plain_name(const std::wstring& name)
{
    // Joined to a folder, ".." would lead out of it, "." would mean the folder itself, and a '/'
    // would reach more than one level down.
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos;
}

// What is on disk at `path`, the last name not followed.
enum class entry_kind { missing, folder, link, other };

entry_kind kind_of(const std::wstring& path)
{
    struct stat st{};
    if (lstat(utf8_from_wide(path).c_str(), &st) != 0)
        return entry_kind::missing;
    // lstat describes the link itself, even a dangling one; stat would report the target, and a
    // link to a folder would pass for the folder.
    if (S_ISLNK(st.st_mode))
        return entry_kind::link;
    return S_ISDIR(st.st_mode) ? entry_kind::folder : entry_kind::other;
}

// A data set's folder cut into the folder above it, which is opened as it
// stands, and its own name, below which nothing is followed. False for a
// folder without a name of its own ("/", "", "x/..").
bool split_data_set_folder(const std::wstring& local_root, std::wstring& base, std::wstring& name)
{
    // "/data/set1/" gives "/data" and "set1"; a bare "set1" gets "." as its base, and "/set1" gets
    // "/", so the base is not left empty in either case.
    const std::wstring folder = without_trailing_separator(local_root);
    split_path(folder, base, name);
    if (folder.find(L'/') == std::wstring::npos)
        base = L".";
    else if (base.empty())
        base = L"/";
    return plain_name(name);
}

folder_decision refusal(folder_verdict verdict, const std::string& where, const char* reason)
{
    // The decision carries no base or relative name, so a refusal leaves the caller no path to
    // remove.
    log_printf("delete_data keep %s: %s", where.c_str(), reason);
    return folder_decision{verdict, {}, {}};
}

} // namespace

deletion_policy::deletion_policy()
{
    std::vector<import_data_info> sets;
    list_data_sets(sets);
    for (const import_data_info& s : sets)
        roots_.push_back({s.id, utf8_from_wide(s.name), comparable_path(s.local_root)});
}

const deletion_policy::known_set& deletion_policy::data_set(const std::string& id)
{
    auto it = sets_.find(id);
    if (it != sets_.end())
        return it->second;
    // The entry is made before the lookup, so a data set that is not found is remembered as such
    // and not queried again. The returned reference stays valid because a std::map does not move
    // its elements when others are added.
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

folder_verdict deletion_policy::folder_rules(const std::string& comparable, const std::string& own_id,
                                             const std::string& where) const
{
    if (is_protected_folder(comparable)) {
        log_printf("delete_data keep %s: protected folder", where.c_str());
        return folder_verdict::protected_folder;
    }
    for (const root& r : roots_) {
        // The test asks whether another root lies in the folder to go, not the reverse: with
        // another data set at "/data/a/b", "/data/a" is kept, while a data set at "/data" does not
        // hold back "/data/a".
        if (r.id != own_id && path_is_within(r.folder, comparable)) {
            log_printf("delete_data keep %s: holds data set %s (%s)", where.c_str(), escaped_bytes(r.id).c_str(),
                       escaped_bytes(r.name).c_str());
            return folder_verdict::holds_data_set;
        }
    }
    return folder_verdict::remove;
}

folder_decision deletion_policy::entry_decision(const std::wstring& path, const std::wstring& compared,
                                                const folder_decision& removal, const std::string& own_id,
                                                const std::string& where) const
{
    switch (kind_of(path)) {
    case entry_kind::missing:
        return folder_decision{folder_verdict::absent, {}, {}};
    case entry_kind::link: {
        folder_decision link = removal;  // the link alone goes: no rule below applies to its target
        link.link = true;
        return link;
    }
    case entry_kind::other:
        return refusal(folder_verdict::not_a_folder, where, "not a folder");
    case entry_kind::folder:
        break;
    }
    const folder_verdict verdict = folder_rules(comparable_path(compared), own_id, where);
    // The rules yield a verdict only; the names to remove come from the caller's `removal` and are
    // passed on just when the verdict allows it.
    return verdict == folder_verdict::remove ? removal : folder_decision{verdict, {}, {}};
}

folder_decision deletion_policy::recording_folder(const data_info& record)
{
    const std::string where = escaped_bytes(record.data_path);
    const known_set& set = data_set(record.data_import_id);
    // The record must agree with the catalogue in both name and place: with the root "/data/set1"
    // and the listed name "rec1", only a data_path that compares equal to "/data/set1/rec1" is
    // accepted.
    if (!set.found || set.dir_names.count(record.dir_name) == 0 || !plain_name(record.dir_name) ||
        comparable_path(record.data_path) != comparable_path(join_path(set.local_root, record.dir_name)))
        return refusal(folder_verdict::not_catalogued, where, "not a catalogued recording folder");

    std::wstring base;
    std::wstring set_name;
    if (!split_data_set_folder(set.local_root, base, set_name))
        return refusal(folder_verdict::protected_folder, where, "protected folder");
    const std::wstring set_folder = join_path(base, set_name);
    // The data set's folder is looked at on its own because lstat follows links in all but the
    // last name: were "set1" a link, "set1/rec1" would look like a real folder while lying
    // somewhere else.
    switch (kind_of(set_folder)) {
    case entry_kind::missing:
        return folder_decision{folder_verdict::absent, {}, {}};
    case entry_kind::link:
        return refusal(folder_verdict::through_link, where, "the data set folder is a symbolic link");
    case entry_kind::other:
        return refusal(folder_verdict::not_a_folder, where, "the data set folder is not a folder");
    case entry_kind::folder:
        break;
    }

    const std::wstring folder = join_path(set_folder, record.dir_name);
    // The relative part holds both names, "set1/rec1" below "/data", so the removal starts above
    // the data set's folder and that name too lies in the part where links are not followed.
    return entry_decision(folder, folder, {folder_verdict::remove, base, set_name + L"/" + record.dir_name},
                          std::string(), where);
}

folder_decision deletion_policy::data_set_folder(const import_data_info& data_set) const
{
    const std::string where = escaped_bytes(data_set.local_root);
    std::wstring base;
    std::wstring name;
    if (!split_data_set_folder(data_set.local_root, base, name))
        return refusal(folder_verdict::protected_folder, where, "protected folder");
    // Passing the data set's own id keeps its own root from counting as a data set inside the
    // folder. A link in its place is not refused here, unlike for a recording, since the link
    // itself is what would go.
    return entry_decision(join_path(base, name), data_set.local_root, {folder_verdict::remove, base, name},
                          data_set.id, where);
}
