// The program's entry: prepares Qt, the application context, the language
// and the texts, then either runs the application window or, when another
// instance holds the lock, tells the user so and ends.
#include "app/meta_types.h"
#include "app/discovery_test_hook.h"
#include "app/msg_box_test_hook.h"
#include "app/quit_signals.h"
#include "app/startup_texts.h"

#include "core/app_config.h"
#include "core/app_context.h"
#include "core/log.h"
#include "platform/app_startup.h"
#include "platform/display_scale.h"
#include "platform/instance_lock.h"
#include "platform/program_restart.h"
#include "ui/main_window.h"
#include "ui/t_aqs_msg_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>
#include <cerrno>

namespace {

void show_fatal_notice(const std::wstring& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("TAqsViewer"), QString::fromStdWString(text));
    box.exec();
}

// The answer to a second start: the running copy keeps the data; this one
// only says so and ends when the box is dismissed.
int run_second_instance()
{
    auto* box = new t_aqs_msg_box(nullptr, QString::fromStdString(app_ctx().app_title),
                                  QCoreApplication::translate("TAqsViewer", "Software is running!"),
                                  msg_icon_info, 1);
    // Closing the box (it deletes itself) ends the loop, also when the box was
    // answered before the loop started.
    QObject::connect(box, &QObject::destroyed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    box->show();
    const int result = QApplication::exec();
    log_close();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    register_meta_types();
    apply_display_scale(display_scale_ratio());
    QApplication app(argc, argv);
    // The desktop entry's id: a Wayland compositor and the task bar find
    // the window's icon and name through it.
    QGuiApplication::setDesktopFileName(QStringLiteral(TAQS_APP_ID));

    init_app_context(show_fatal_notice);
    install_app_font();
    QTranslator translator;
    install_translation(translator, app_config().lang_id);
    fill_shared_labels();
    set_app_title();
    arm_msg_box_test_hook();
    arm_discovery_test_hook();

    QPointer<QWidget> window;
    quit_signals quit([&window] {
        if (window)
            window->close();
        QCoreApplication::quit();
    });

    // Held until the process ends; the kernel drops it on any exit.
    instance_lock lock;
    const int lock_rc = lock.acquire(instance_lock_path());
    if (lock_rc == EWOULDBLOCK) {
        const int result = run_second_instance();
        report_msg_box_test_hook();
        return result;
    }
    if (lock_rc != 0)
        log_printf("instance_lock err:%d", lock_rc);

    bool restart = false;
    {
        TAqsViewer main_window;
        window = &main_window;
        main_window.show();
        QApplication::exec();
        restart = main_window.restart_requested();
    }
    report_msg_box_test_hook();
    // After a language change: the workers have ended and the log is
    // closed; the new instance must find the lock free.
    if (restart && !restart_program(lock, QCoreApplication::applicationFilePath(),
                                    QCoreApplication::arguments().mid(1)))
        return 1;
    return 0;
}
