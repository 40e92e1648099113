#include "platform/folder_opener.h"

#include "core/log.h"
#include "core/text_convert.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QUrl>

#include <mutex>

namespace {

std::mutex g_opener_mutex;
folder_opener_fn g_opener;

bool open_with_desktop(const std::wstring& folder)
{
    // QDesktopServices needs the platform integration of a GUI application;
    // the command line has none.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        log_printf("open_folder no desktop:%s", utf8_from_wide(folder).c_str());
        return false;
    }
    // A file URL goes to xdg-open as one argument; the folder name never
    // passes through a shell.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdWString(folder)))) {
        log_printf("open_folder err:%s", utf8_from_wide(folder).c_str());
        return false;
    }
    return true;
}

} // namespace

bool open_folder(const std::wstring& folder)
{
    folder_opener_fn opener;
    {
        std::lock_guard<std::mutex> lock(g_opener_mutex);
        opener = g_opener;
    }
    return opener ? opener(folder) : open_with_desktop(folder);
}

void set_folder_opener(folder_opener_fn opener)
{
    std::lock_guard<std::mutex> lock(g_opener_mutex);
    g_opener = std::move(opener);
}
