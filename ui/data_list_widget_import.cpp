// The data-set panel's way in for local folders: drops and the folder
// dialog, both through the shared local-folder check.
#include "ui/data_list_widget.h"

#include "core/file_ops.h"
#include "ui/data_list_box.h"
#include "ui/folder_chooser.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStandardPaths>

// Only the format is tested here; the folder itself is checked on the drop, which Qt delivers only
// after the drag was accepted.
void data_list_widget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}

void data_list_widget::dropEvent(QDropEvent* event)
{
    QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    std::vector<std::wstring> roots;
    check_local_dir(urls, roots);
    if (!roots.empty())
        emit start_import_local_data(roots);
}

void data_list_widget::on_import_data_btn_clicked_local_data()
{
    const QString start = last_local_folder_.isEmpty()
                              ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                              : last_local_folder_;
    const QString chosen = choose_folder(window(), tr("Select the data root directory"), start);
    if (chosen.isEmpty())
        return;
    // The next dialog opens in the parent of this choice.
    const QString path = QString::fromStdWString(normalise_separators(chosen.toStdWString()));
    // "/data/site/a" gives "/data/site"; for "/a" the cut is 0 and the whole path is kept, since
    // the part before it would be empty. This is stored before the check, so a refused folder
    // moves the next start too, while a cancelled dialog does not.
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    last_local_folder_ = cut > 0 ? path.left(cut) : path;

    // Wrapped as a URL so that the dialog's choice takes the same check as a drop.
    QList<QUrl> urls{QUrl::fromLocalFile(chosen)};
    std::vector<std::wstring> roots;
    check_local_dir(urls, roots);
    if (!roots.empty())
        emit start_import_local_data(roots);
}

void data_list_widget::check_local_dir(QList<QUrl>& urls, std::vector<std::wstring>& roots)
{
    roots.clear();
    if (urls.isEmpty())
        return;
    std::wstring root;
    // An empty refusal means that the folder passed, and only then is `root` used. On refusal
    // `roots` stays empty, which is how both callers know to send nothing.
    const QString refusal = check_local_import_dir(urls.first(), root, read_fs_type_);
    if (!refusal.isEmpty()) {
        show_data_list_warning(this, tr("Prompt"), refusal);
        return;
    }
    roots.push_back(root);
}
