// Base of the frameless secondary windows: deleted on close, painted from
// its style sheet, moved by dragging its 40-px title bar (not while
// maximised), first shown centred over its owner window (or the screen)
// unless the caller placed it. GUI thread only.
//
// Show-and-wait: closed() is emitted once the window has accepted a close
// (a refused close emits nothing), so a flow shows a form and continues in
// the slot connected to closed() instead of nesting an event loop:
//     connect(form, &t_aqs_widget::closed, this, &owner::after_form);
//     form->show();
#pragma once

#include <QPoint>
#include <QWidget>

class t_aqs_widget : public QWidget {
    Q_OBJECT
public:
    explicit t_aqs_widget(QWidget* parent = nullptr);

signals:
    void closed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place_on_first_show();

    bool dragging_ = false;
    QPoint last_global_;
    QPoint window_pos_;
    bool close_reported_ = false;
    bool placed_ = false;
};
