#include "tasks/data_set_rename.h"

#include "catalogue/data_set_ops.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"

#include <QCoreApplication>

#include <cerrno>

data_set_rename_result rename_data_set_and_folder(const import_data_info& data_set, const std::wstring& name)
{
    data_set_rename_result result;
    result.data_set = data_set;

    std::wstring old_root = normalise_separators(data_set.local_root);
    while (old_root.size() > 1 && old_root.back() == L'/')
        old_root.pop_back();
    std::wstring parent;
    std::wstring old_folder_name;
    split_path(old_root, parent, old_folder_name);
    const std::wstring new_root = join_path(parent, name);

    // The panel's texts, under its context so that they keep their
    // translation.
    const bool move_folder = new_root != old_root;
    if (move_folder) {
        const int rc = shell_rename(old_root, new_root);
        if (rc != 0) {
            log_printf("rename_data_set_and_folder folder err:%d %s", rc, utf8_from_wide(old_root).c_str());
            result.refusal =
                rc == EEXIST || rc == ENOTEMPTY
                    ? QCoreApplication::translate("data_list_widget",
                                                  "A directory named \"%1\" already exists next to the dataset "
                                                  "directory! Please modify the data name.")
                          .arg(QString::fromStdWString(name))
                    : QCoreApplication::translate("data_list_widget", "The dataset directory could not be renamed: %1")
                          .arg(QString::fromStdString(system_error_text(rc)));
            return result;
        }
    }
    import_data_info renamed = data_set;
    renamed.name = name;
    renamed.local_root = new_root;
    if (rename_data_set(renamed) != 0) {
        log_printf("rename_data_set_and_folder catalogue err id:%s", data_set.id.c_str());
        if (move_folder)
            shell_rename(new_root, old_root);
        result.refusal =
            QCoreApplication::translate("data_list_widget", "The dataset could not be renamed in the catalogue!");
        return result;
    }
    result.data_set = renamed;
    return result;
}
