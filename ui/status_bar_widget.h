// The status bar at the foot of the main window: the current camera's
// firmware version and free disk space, or "Connected" / "Unconnected", and
// its battery picture (levels 0 to 4). The main window calls update with
// each status of the current camera. GUI thread only.
#pragma once

#include <QWidget>

struct device_status_info;
class QLabel;

class status_bar_widget : public QWidget {
    Q_OBJECT
public:
    explicit status_bar_widget(QWidget* parent = nullptr);

    // Shows one status; QWidget's own update() (a repaint) stays reachable.
    void update(const device_status_info& status);
    using QWidget::update;
    // The level shown, 0 to 4, or -1 while none is.
    int battery_level() const { return battery_level_; }

private:
    QLabel* text_label_;
    QLabel* battery_label_;
    int battery_level_ = -1;
};
