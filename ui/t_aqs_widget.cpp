#include "ui/t_aqs_widget.h"

#include "ui/frame_parts.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

t_aqs_widget::t_aqs_widget(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void t_aqs_widget::place_on_first_show()
{
    // Like a dialog: over the window it belongs to, else in the middle of
    // the screen, unless the caller has placed it.
    if (placed_ || testAttribute(Qt::WA_Moved))
        return;
    placed_ = true;
    QRect area;
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
    setAttribute(Qt::WA_Moved, false);
}

bool t_aqs_widget::event(QEvent* event)
{
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        close_reported_ = false;
        place_on_first_show();
    }
    // The close handler of a subclass runs inside QWidget::event(); only a
    // close it accepted is reported, and only once per showing.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Close && event->isAccepted() && !close_reported_) {
        close_reported_ = true;
        emit closed();
    }
    return handled;
}

void t_aqs_widget::paintEvent(QPaintEvent*)
{
    // A QWidget subclass draws no style-sheet background by itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void t_aqs_widget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->pos().y() >= 0
        && event->pos().y() < k_title_bar_height && !isMaximized()) {
        dragging_ = true;
        last_global_ = event->globalPos();
        window_pos_ = pos();
    }
    QWidget::mousePressEvent(event);
}

void t_aqs_widget::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        window_pos_ += event->globalPos() - last_global_;
        last_global_ = event->globalPos();
        move(window_pos_);
    }
    QWidget::mouseMoveEvent(event);
}

void t_aqs_widget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}
