// Opening the detail window from the preview grid or the toolbar: a window
// of its own, modal to the window it was opened from and centred on the
// screen that shows the widget it was opened from.
#include "ui/data_detail_widget.h"

#include "core/log.h"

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
    window->show();

    const QScreen* screen = origin ? screen_showing(origin) : QGuiApplication::primaryScreen();
    if (!screen)
        return window;
    const QRect area = screen->geometry();
    const int x = area.x() + (area.width() - window->width()) / 2;
    const int y = area.y() + (area.height() - window->height()) / 2;
    window->move(x, y);
    log_printf("data_detail_widget current_screen:%d %d,%d,%d,%d pos:%d*%d",
               int(QGuiApplication::screens().indexOf(const_cast<QScreen*>(screen))), area.x(), area.y(),
               area.width(), area.height(), x, y);
    return window;
}
