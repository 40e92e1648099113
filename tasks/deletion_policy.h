// Which folders a deletion may remove, in one place for the task worker's
// Delete and the data-set panel's. A folder goes only where the catalogue
// names it, never where the root, the home folder or another data set
// lives, and never through a symbolic link: a link that stands for a data
// set or a recording goes itself, what it points to stays. The policy reads
// the catalogue's data sets when it is made and the disk when asked; it
// changes nothing. One thread at a time; refusals are logged.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct data_info;
struct import_data_info;

enum class folder_verdict {
    remove,            // may go: a real folder, or the link standing in its place
    absent,            // nothing on disk by that name: only the row goes
    not_a_folder,      // a file where the folder should be
    not_catalogued,    // the catalogue does not name this folder
    protected_folder,  // the root, the home folder or a folder holding it
    holds_data_set,    // another catalogued data set lies in it
    through_link,      // the data set's folder is a link: nothing goes through it
};

struct folder_decision {
    folder_verdict verdict = folder_verdict::not_catalogued;
    // For remove: the folder above the data set's folder, and the names
    // below it, as remove_tree_below takes them.
    std::wstring base;
    std::wstring relative;
    // For remove: the entry is a symbolic link standing for the folder.
    bool link = false;
};

class deletion_policy {
public:
    // The data sets the catalogue holds now.
    deletion_policy();

    // The folder of one recording, by the record the caller was handed
    // (its data set id, dir_name and data_path). Ask before its row goes.
    folder_decision recording_folder(const data_info& record);
    // The folder of a data set about to be dropped; the data set's own row
    // is not counted against it.
    folder_decision data_set_folder(const import_data_info& data_set) const;

private:
    struct known_set {
        bool found = false;
        std::wstring local_root;
        std::set<std::wstring> dir_names;
    };
    struct root {
        std::string id;
        std::string name;
        std::string folder;  // comparable form
    };

    const known_set& data_set(const std::string& id);
    folder_verdict folder_rules(const std::string& comparable, const std::string& own_id,
                                const std::string& where) const;
    // The entry at `path` itself, the way to it being sound: nothing there,
    // a link (`removal`: it goes alone), a file, or a folder under the rules
    // (`compared` is the path they compare, `own_id` the data set not
    // counted against it).
    folder_decision entry_decision(const std::wstring& path, const std::wstring& compared,
                                   const folder_decision& removal, const std::string& own_id,
                                   const std::string& where) const;

    std::vector<root> roots_;
    std::map<std::string, known_set> sets_;
};
