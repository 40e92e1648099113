/*
 * Asks the user for a folder or file, and shows a folder in the file manager. Each choose function
 * first looks for a replacement set by its setter and otherwise opens the desktop's dialog; the
 * two replacements are independent of each other.
 */
#include "ui/folder_chooser.h"

#include "platform/folder_opener.h"
#include "ui/t_aqs_msg_box.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace {

folder_chooser_fn& replacement()
{
    // Created on first use and returned by reference, so the setter and the chooser work on the
    // same object.
    static folder_chooser_fn chooser;
    return chooser;
}

file_chooser_fn& file_replacement()
{
    static file_chooser_fn chooser;
    return chooser;
}

} // namespace

QString choose_folder(QWidget* parent, const QString& caption, const QString& start)
{
    // An empty std::function tests false, which leads to the native dialog.
    if (replacement())
        return replacement()(parent, caption, start);
    return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}

void set_folder_chooser(folder_chooser_fn chooser)
{
    replacement() = std::move(chooser);
}

QString choose_file(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    if (file_replacement())
        return file_replacement()(parent, caption, start, filter);
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

void set_file_chooser(file_chooser_fn chooser)
{
    file_replacement() = std::move(chooser);
}

void show_folder(QWidget* parent, const std::wstring& folder)
{
    // The box appears only when open_folder returns false.
    if (open_folder(folder))
        return;
    show_msg_box(parent, QCoreApplication::translate("folder_chooser", "Open folder"),
                 QCoreApplication::translate("folder_chooser",
                                             "No file manager could open the folder. It is:\n%1")
                     .arg(QString::fromStdWString(folder)),
                 msg_icon_info);
}
