// `taqs import <folder> [<folder> …]`, `taqs remove <data set id>
// [--select <dir_name>,…]` and `taqs delete …`: the task worker's local
// import and deletion, run in the worker's own thread. The request and
// every report cross the threads queued, as between the window and the
// worker; the command's event loop runs until the finish arrives.
#include "cli/cmd_tasks.h"

#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "cli/data_set_selection.h"
#include "cli/task_thread.h"
#include "recording/data_info.h"
#include "tasks/folder_guard.h"
#include "tasks/local_dir_check.h"
#include "tasks/run_repair.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>


namespace {

// A folder argument, or a URL (scheme://…) as a drop would bring it.
QUrl folder_url(const QString& arg)
{
    if (arg.contains("://"))
        return QUrl(arg);
    return QUrl::fromLocalFile(QFileInfo(arg).absoluteFilePath());
}

int run_removal(const QStringList& args, bool rm)
{
    QString id;
    QStringList selection;
    cli_args reader;
    reader.positional("a data set id", &id).list("--select", k_selection_what, &selection);
    if (!reader.read(args))
        return reader.refuse();

    data_set_selection chosen;
    const QString refusal = select_data_set_recordings(id, selection, chosen);
    if (!refusal.isEmpty())
        return fail(refusal);

    task_thread task;
    QObject::connect(task.worker(), &aqs_func_obj::delete_data_progress, task.receiver(), print_progress);
    QObject::connect(task.worker(), &aqs_func_obj::delete_data_finish, task.receiver(),
                     [&task](bool success, const std::string& text, bool dropped) {
                         print_json(QJsonDocument(QJsonObject{{"success", success},
                                                              {"text", QString::fromStdString(text)},
                                                              {"data_set_dropped", dropped}}));
                         task.end(success, QString::fromStdString(text));
                     });
    QMetaObject::invokeMethod(task.worker(), "delete_data", Qt::QueuedConnection,
                              Q_ARG(std::vector<data_info>*, &chosen.records), Q_ARG(std::vector<int>*, &chosen.indexes),
                              Q_ARG(bool, rm));
    return task.wait_for_finish();
}

} // namespace

int run_import(const QStringList& args)
{
    QStringList folders;
    cli_args reader;
    reader.positionals("a folder", &folders);
    if (!reader.read(args))
        return reader.refuse();
    prepare_catalogue_at_start();

    std::vector<std::wstring> roots;
    std::vector<std::string> taken;
    for (const QString& arg : folders) {
        std::wstring root;
        const QString refusal = check_local_import_dir(folder_url(arg), root);
        if (!refusal.isEmpty())
            return fail(QString("%1: %2").arg(arg, refusal));
        if (!QFileInfo(QString::fromStdWString(root)).isDir())
            return fail(QString("%1: not a folder").arg(arg));
        // The same rule as against the catalogue: one import must not
        // create data sets over each other's folders either.
        const std::string folder = comparable_path(root);
        for (const std::string& other : taken)
            if (path_is_within(folder, other) || path_is_within(other, folder))
                return fail(QString("%1: overlaps another folder of this import").arg(arg));
        taken.push_back(folder);
        roots.push_back(root);
    }

    task_thread task;
    QObject::connect(task.worker(), &aqs_func_obj::update_import_local_progress, task.receiver(),
                     print_progress);
    QObject::connect(task.worker(), &aqs_func_obj::import_local_data_finish, task.receiver(),
                     [&task](bool success, const std::string& text, const local_import_summary& summary) {
                         // A run that catalogued nothing, or stopped early, has failed
                         // for a script.
                         const bool imported = success && summary.imported > 0 && !summary.aborted;
                         print_json(QJsonDocument(QJsonObject{{"success", imported},
                                                              {"text", QString::fromStdString(text)},
                                                              {"imported", summary.imported},
                                                              {"skipped", skipped_json(summary.skipped)}}));
                         task.end(imported, QString::fromStdString(text));
                     });
    QMetaObject::invokeMethod(task.worker(), "import_local_data", Qt::QueuedConnection,
                              Q_ARG(std::vector<std::wstring>, roots));
    return task.wait_for_finish();
}

int run_remove(const QStringList& args)
{
    return run_removal(args, false);
}

int run_delete(const QStringList& args)
{
    return run_removal(args, true);
}
