// Opening the detail window from the preview grid or the toolbar: a window
// of its own, modal to the window it was opened from and centred on the
// screen that shows the widget it was opened from.
#include "ui/data_detail_widget.h"

#include "core/log.h"
#include "ui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>


namespace {

const QScreen* screen_showing(const QWidget* origin)
{
    if (const QScreen* at = QGuiApplication::screenAt(origin->mapToGlobal(origin->rect().center())))
        return at;
    if (const QScreen* own = origin->screen())
        return own;
    return QGuiApplication::primaryScreen();
}

} // namespace

data_detail_widget* open_data_detail_window(QWidget* origin, std::vector<data_info>* records, int index,
                                            data_detail_func_obj* processor)
{
    auto* window = new data_detail_widget(nullptr, records, index, processor);
    window->setWindowModality(Qt::WindowModal);
    // A window without a parent is modal to nothing: the window it was
    // opened from becomes its transient parent, which the modality (and the
    // window manager's stacking) follows.
    if (QWidget* owner = origin ? origin->window() : nullptr) {
        if (QWindow* owner_handle = owner->windowHandle()) {
            window->winId();
            window->windowHandle()->setTransientParent(owner_handle);
        }
    }
    const QScreen* screen = origin ? screen_showing(origin) : QGuiApplication::primaryScreen();
    if (screen) {
        // Within the screen's free area, so that the title bar with its
        // buttons is never off the screen.
        const QRect area = screen->availableGeometry();
        const QRect at = fit_on_screen(area, window->minimumSize(), detail_window_size(area.size()));
        window->setGeometry(at);
        log_printf("data_detail_widget current_screen:%d %d,%d,%d,%d pos:%d*%d",
                   int(QGuiApplication::screens().indexOf(const_cast<QScreen*>(screen))), area.x(), area.y(),
                   area.width(), area.height(), at.x(), at.y());
    }
    window->show();
    return window;
}
