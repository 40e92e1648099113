// The time synchronisation dialog: each camera's clock beside the computer's,
// refreshed every 500 ms from the latest statuses; "Synchronization" emits
// sync_time with the cameras (the dialog stays open), closing emits
// sync_time_stop so the status monitor returns to its normal pace. When a
// camera's clock setting ends the dialog says so ("Camera clock set to …").
// The camera list is fixed at construction. Deleted on close; GUI thread only.
#pragma once

#include "device/device_records.h"
#include "ui/t_aqs_widget.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QTimer;

class dev_sync_time_box : public t_aqs_widget {
    Q_OBJECT
public:
    explicit dev_sync_time_box(const std::vector<search_device_info>& dev_vec, QWidget* parent = nullptr);

signals:
    void sync_time(std::vector<search_device_info> dev_vec);
    void sync_time_stop();

public slots:
    void on_ok_clicked();
    void on_close_clicked();
    void update_device_status(std::vector<device_status_info> dev_status_vec);
    void timer_timout();
    // The task worker's word on one camera's clock setting.
    void sync_time_finish(std::string ip, bool ok, std::string time, int rtn, int status_code);

private:
    std::vector<search_device_info> dev_vec_;
    std::vector<device_status_info> status_vec_;
    std::vector<QLineEdit*> device_edits_;
    QLineEdit* computer_edit_;
    QLabel* result_label_;
    // The last result of each camera, in list order (empty: none yet), and
    // whether the clock was set.
    std::vector<std::pair<QString, bool>> results_;
    QTimer* timer_;
};
