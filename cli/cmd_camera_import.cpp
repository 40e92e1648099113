/*
 * Checks the arguments, the data set name and the chosen folders in turn, and only then starts the
 * import on a worker thread. Each check ends the command before a task exists, so a refused call
 * imports nothing. The worker is reached by a queued call and answers through signals handled by
 * the task's receiver; the result handler prints the record and ends the wait whose value the
 * command returns.
 */
#include "cli/cmd_camera_import.h"

#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "cli/cmd_camera_web.h"
#include "cli/task_thread.h"
#include "device/device_web.h"
#include "tasks/device_import.h"
#include "tasks/run_repair.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

int run_camera_import(const QStringList& args)
{
    QString address, name;
    QStringList selection;
    bool remove = false;
    cli_args reader;
    reader.address_positional("a camera address", &address)
        .positional("a data set name", &name)
        .list("--select", "a comma-separated list of camera folder names", &selection)
        .flag("--remove", &remove);
    if (!reader.read(args))
        return reader.refuse();

    // The name check that follows looks for an existing data set of the same name, so the
    // catalogue is prepared first.
    prepare_catalogue_at_start();
    switch (check_import_data_set_name(name.toUtf8().toStdString())) {
    case import_name_fault::empty:
        return refuse_arguments("the data set name cannot be empty");
    case import_name_fault::illegal:
        return refuse_arguments(QString("%1: illegal characters in the data set name").arg(name));
    case import_name_fault::exists:
        return refuse_arguments(QString("%1: a data set or a folder of this name exists").arg(name));
    case import_name_fault::none:
        break;
    }

    const std::string ip = address.toStdString();
    // The folders under names the program refuses are chosen too: the task
    // counts each as not imported, with its reason, so that none vanishes.
    std::vector<std::wstring> folders;
    const int rc = aqs_read_every_folder(ip, folders);
    if (rc != 0)
        return fail(QString("%1: the camera's data list could not be read: %2").arg(address, data_list_failure(rc)));
    // Without --select the whole list goes to the task. With it, each name must be on the camera:
    // one unknown name refuses the entire call, rather than importing the ones that match.
    if (!selection.isEmpty()) {
        std::vector<std::wstring> chosen;
        for (const QString& s : selection) {
            const std::wstring folder = s.toStdWString();
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                return refuse_arguments(QString("%1: not a folder of the camera").arg(s));
            chosen.push_back(folder);
        }
        folders = std::move(chosen);
    }

    task_thread task;
    // Both signals are connected before the import is queued, so no progress or result can be
    // emitted unheard.
    QObject::connect(task.worker(), &aqs_func_obj::update_import_progress, task.receiver(), print_progress);
    QObject::connect(task.worker(), &aqs_func_obj::import_device_data_result, task.receiver(),
                     [&task](const device_import_result& r) {
                         print_json(QJsonDocument(QJsonObject{{"success", r.success},
                                                              {"text", QString::fromStdString(r.text)},
                                                              {"data_set_id", QString::fromStdString(r.data_set_id)},
                                                              {"imported", r.imported},
                                                              {"failed", r.failed},
                                                              {"removed", r.removed},
                                                              {"without_video", r.without_video},
                                                              {"kept_on_camera", r.kept_on_camera},
                                                              {"skipped", skipped_json(r.skipped)}}));
                         task.end(r.success, QString::fromStdString(r.text));
                     });
    // Queued, so the import runs in the worker's thread, and called by name, so the Q_ARG types
    // must match the slot's parameters and be known to Qt's meta-type system. Qt copies the
    // arguments for the queued call.
    QMetaObject::invokeMethod(task.worker(), "import_device_data", Qt::QueuedConnection, Q_ARG(std::string, ip),
                              Q_ARG(std::wstring, name.toStdWString()),
                              Q_ARG(std::vector<std::wstring>, folders), Q_ARG(bool, remove));
    // The result handler holds task by reference; waiting here keeps it in scope until that
    // handler has run.
    return task.wait_for_finish();
}
