#include "ui/folder_chooser.h"

#include <QFileDialog>

namespace {

folder_chooser_fn& replacement()
{
    static folder_chooser_fn chooser;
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
