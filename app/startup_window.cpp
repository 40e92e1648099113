/*
 * Prepares a bare top-level window from the application context, which must be filled before
 * construction, and ties the end of the log to the window's lifetime.
 */
#include "app/startup_window.h"

#include "core/app_context.h"
#include "core/log.h"
#include "platform/crash_handler.h"

#include <QCloseEvent>
#include <QIcon>

startup_window::startup_window()
{
    setWindowIcon(QIcon(QStringLiteral(":/TAqsViewer/Resources/app_logo.png")));
    const app_context& ctx = app_ctx();
    const std::uintptr_t previous = install_crash_handler(ctx.log_path, ctx.data_dir + L"log");
    log_printf("lptop:%lx", static_cast<unsigned long>(previous));
    setWindowTitle(QString::fromStdString(ctx.app_title));
    resize(1280, 800);
}

startup_window::~startup_window()
{
    // Written before log_close(), as the log's last line from here.
    log_line("exit");
    log_close();
}

void startup_window::closeEvent(QCloseEvent* event)
{
    log_line("user exit");
    event->accept();
}
