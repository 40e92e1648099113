#include "cli/cmd_camera_import.h"

#include "catalogue/catalogue_db.h"
#include "cli/cli_output.h"
#include "cli/worker_thread.h"
#include "device/device_web.h"
#include "tasks/aqs_func_obj.h"
#include "tasks/device_import.h"
#include "tasks/meta_types.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <arpa/inet.h>

namespace {

const char* const k_usage = "usage: taqs camera import <address> <data set name> [--select <folder>,...] [--remove]";

bool is_ipv4_text(const QString& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.toLatin1().constData(), &address) == 1;
}

} // namespace

int run_camera_import(const QStringList& args)
{
    if (args.size() < 2 || args[0].startsWith('-') || args[1].startsWith('-'))
        return fail(k_usage, 2);
    const QString address = args[0];
    const QString name = args[1];
    if (!is_ipv4_text(address))
        return fail(QString("%1: not a dotted IPv4 address").arg(address), 2);
    QStringList selection;
    bool remove = false;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == "--select" && i + 1 < args.size()) {
            selection = args[++i].split(',', Qt::SkipEmptyParts);
            if (selection.isEmpty())
                return fail("--select takes a comma-separated list of camera folder names", 2);
        } else if (args[i] == "--remove") {
            remove = true;
        } else {
            return fail(QString("unknown argument '%1'\n%2").arg(args[i], k_usage), 2);
        }
    }

    catalogue_prepare();
    switch (check_import_data_set_name(name.toUtf8().toStdString())) {
    case import_name_fault::empty:
        return fail("The data name cannot be empty!", 2);
    case import_name_fault::illegal:
        return fail(QString("%1: illegal characters in the data name").arg(name), 2);
    case import_name_fault::exists:
        return fail(QString("%1: a data set or a folder of this name exists").arg(name), 2);
    case import_name_fault::none:
        break;
    }

    const std::string ip = address.toStdString();
    std::vector<std::wstring> folders;
    const int rc = aqs_read_data_list(ip, folders);
    if (rc != 0)
        return fail(QString("%1: the camera's data list could not be read (%2)").arg(address).arg(rc));
    if (!selection.isEmpty()) {
        std::vector<std::wstring> chosen;
        for (const QString& s : selection) {
            const std::wstring folder = s.toStdWString();
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                return fail(QString("%1: not a folder of the camera").arg(s), 2);
            chosen.push_back(folder);
        }
        folders = std::move(chosen);
    }

    register_task_meta_types();
    QObject receiver;
    QEventLoop loop;
    worker_thread<aqs_func_obj> thread(new aqs_func_obj(k_cli_page_size, nullptr));
    QObject::connect(thread.get(), &aqs_func_obj::update_import_progress, &receiver, print_progress);
    QObject::connect(thread.get(), &aqs_func_obj::import_device_data_result, &receiver,
                     [&loop](const device_import_result& r) {
                         print_json(QJsonDocument(QJsonObject{{"success", r.success},
                                                              {"text", QString::fromStdString(r.text)},
                                                              {"data_set_id", QString::fromStdString(r.data_set_id)},
                                                              {"imported", r.imported},
                                                              {"failed", r.failed},
                                                              {"removed", r.removed}}));
                         loop.exit(r.success ? 0 : 1);
                     });
    QMetaObject::invokeMethod(thread.get(), "import_device_data", Qt::QueuedConnection, Q_ARG(std::string, ip),
                              Q_ARG(std::wstring, name.toStdWString()),
                              Q_ARG(std::vector<std::wstring>, folders), Q_ARG(bool, remove));
    return loop.exec();
}
