#include "ui/folder_chooser.h"

#include <QFileDialog>

namespace {

folder_chooser_fn& replacement()
{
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
