#include "tasks/firmware_choice.h"

#include "core/version.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int k_not_found_status = 404;

firmware_file file_of_name(const QString& path, const QString& name)
{
    firmware_file f;
    f.path = path.toStdWString();
    parse_version(name.toStdString(), f.version, &f.version_text);
    if (f.version < 0)
        f.version_text.clear();
    return f;
}

} // namespace

firmware_file find_auto_firmware(const std::vector<std::wstring>& folders)
{
    firmware_file best;
    for (const std::wstring& folder : folders) {
        const QDir dir(QString::fromStdWString(folder));
        const QFileInfoList entries =
            dir.entryInfoList({QStringLiteral("AQS_V*.dat")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo& entry : entries) {
            firmware_file f = file_of_name(entry.absoluteFilePath(), entry.fileName());
            if (f.version > 0 && f.version > best.version)
                best = std::move(f);
        }
    }
    return best;
}

firmware_file firmware_file_of(const std::wstring& path)
{
    const QFileInfo info(QString::fromStdWString(path));
    return file_of_name(info.absoluteFilePath(), info.fileName());
}

bool firmware_offer::wanted(const device_status_info& status, const std::string& file_version, double now) const
{
    if (!armed_ || file_version.empty() || was_asked(status, file_version))
        return false;
    if (!(now - last_start_ > k_quiet_seconds))
        return false;
    if (status.reply_status == k_not_found_status)
        return true;
    int order = 0;
    return compare_versions(status.version, file_version, order) && order < 0;
}

void firmware_offer::shown(const device_status_info& status, const std::string& file_version)
{
    armed_ = false;
    asked_.insert(asked_key(status, file_version));
}

bool firmware_offer::was_asked(const device_status_info& status, const std::string& file_version) const
{
    return asked_.count(asked_key(status, file_version)) != 0;
}

std::string firmware_offer::asked_key(const device_status_info& status, const std::string& file_version)
{
    return camera_name_of(status) + '\n' + file_version;
}

std::string camera_name_of(const device_status_info& status)
{
    return status.sn != 0 ? std::to_string(status.sn) : status.ip;
}
