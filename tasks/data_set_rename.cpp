/*
 * Vets a typed name in layers and renames a data set on disk and in the catalogue. The two checks
 * for a recording and a data set run the shared spelling check first and look for a taken name
 * only once it has passed. The rename repeats none of these checks, so its caller runs them
 * beforehand, and it reports a failure only through the refusal text and the unchanged data set.
 */
#include "tasks/data_set_rename.h"

#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/name_rule.h"
#include "core/text_convert.h"
#include "tasks/local_import_summary.h"

#include <QCoreApplication>

#include <cerrno>

QString data_name_refusal(const QString& name)
{
    // The rename form's texts, under its context so that both windows show
    // one translation.
    switch (check_data_name(name.toUtf8().toStdString())) {
    case name_fault::empty:
        return QCoreApplication::translate("data_rename_wodget", "The data name cannot be empty!");
    case name_fault::illegal_character:
        return QCoreApplication::translate("data_rename_wodget",
                                           "Illegal characters found in the data name! Please modify it.");
    case name_fault::none:
        break;
    }
    return QString();
}

QString recording_name_refusal(const std::string& data_set_id, const QString& name)
{
    const QString refusal = data_name_refusal(name);
    if (!refusal.isEmpty())
        return refusal;
    // The spelling check gets the UTF-8 bytes, while the lookup gets the name passed through
    // local_from_utf8.
    if (recording_name_exists(data_set_id, local_from_utf8(name.toUtf8().toStdString())))
        return QCoreApplication::translate("data_detail_widget",
                                           "Data name already exists! Please modify the data name.");
    return QString();
}

QString data_set_name_refusal(const QString& name)
{
    const QString refusal = data_name_refusal(name);
    if (!refusal.isEmpty())
        return refusal;
    if (data_set_name_exists(local_from_utf8(name.toUtf8().toStdString())))
        return QCoreApplication::translate("data_rename_wodget", "Dataset name already exists! Please modify it.");
    return QString();
}

bool folder_chosen_by_inspector(const import_data_info& data_set)
{
    // The serial text a local import gives its data sets; a camera import
    // gives the camera's serial number (or "0" when it could not be read).
    return data_set.sn == k_local_import_serial;
}

data_set_rename_result rename_data_set_and_folder(const import_data_info& data_set, const std::wstring& name)
{
    data_set_rename_result result;
    result.data_set = data_set;

    // The trailing separator goes first so that the last part is the folder's own name:
    // "/cases/old/" becomes "/cases/old", splits into "/cases" and "old", and the name "new" gives
    // "/cases/new".
    const std::wstring old_root = without_trailing_separator(normalise_separators(data_set.local_root));
    std::wstring parent;
    std::wstring old_folder_name;
    split_path(old_root, parent, old_folder_name);
    const std::wstring new_root = join_path(parent, name);

    // The panel's texts, under its context so that they keep their
    // translation.
    const bool move_folder = new_root != old_root;
    // When the folder already bears the new name, the disk is left alone and only the row is
    // written; the flag also keeps the undo below from moving a folder that never moved.
    if (move_folder) {
        const int rc = shell_rename(old_root, new_root);
        if (rc != 0) {
            log_printf("rename_data_set_and_folder folder err:%d %s", rc, escaped_bytes(old_root).c_str());
            // Either code can mean that the target name is taken, which the user can solve with
            // another name; other errors show the system's own text.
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
    // The change is made on a copy, so result.data_set still describes the old name and folder if
    // the catalogue write fails.
    import_data_info renamed = data_set;
    renamed.name = name;
    renamed.local_root = new_root;
    if (rename_data_set(renamed) != 0) {
        log_printf("rename_data_set_and_folder catalogue err id:%s", escaped_bytes(data_set.id).c_str());
        if (move_folder)
            shell_rename(new_root, old_root);
        result.refusal =
            QCoreApplication::translate("data_list_widget", "The dataset could not be renamed in the catalogue!");
        return result;
    }
    result.data_set = renamed;
    return result;
}
