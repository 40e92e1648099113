/*
 * Builds the application's paths by appending fixed names to the user's standard folders, without
 * checking that they exist. The executable's path comes from the kernel's link instead and is the
 * one look-up here that reports an error code.
 */
#include "platform/app_folders.h"

#include "core/app_context.h"
#include "core/text_convert.h"

#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <unistd.h>

namespace {

std::wstring location(QStandardPaths::StandardLocation which)
{
    return QStandardPaths::writableLocation(which).toStdWString();
}

} // namespace

std::wstring app_data_folder()
{
    const std::wstring base = location(QStandardPaths::GenericDataLocation);
    if constexpr (k_branding == 1)
        return base + L"/tavrotech/TAqsViewer";
    return base + L"/TAqsViewer";
}

std::wstring legacy_folder()
{
    return location(QStandardPaths::DocumentsLocation) + L"/tavrotech/TAqsViewer";
}

std::wstring desktop_folder()
{
    return location(QStandardPaths::DesktopLocation);
}

std::wstring executable_path(int* error)
{
    // 4095 characters at most, as the module path always was; a longer
    // path is reported instead of being cut.
    char buffer[4096];
    // readlink cuts silently and adds no terminating NUL: a result of 4096 may be a cut path and
    // is refused, 4095 is accepted, and the string below needs the explicit length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    int rc = 0;
    if (n < 0)
        rc = errno;
    else if (static_cast<size_t>(n) >= sizeof buffer)
        rc = ENAMETOOLONG;
    if (error)
        *error = rc;
    if (rc != 0)
        return {};
    return wide_from_utf8(std::string(buffer, static_cast<size_t>(n)));
}
