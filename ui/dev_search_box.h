// The device search dialog: one row per discovered camera with its address,
// its firmware version when a status is known, and an "Upgrade" button that
// emits update_device with that camera. The main window refreshes it with
// update_text on every new pair of lists. Deleted on close; GUI thread only.
#pragma once

#include "device/device_records.h"
#include "ui/t_aqs_widget.h"

#include <vector>

class QListWidget;

class dev_search_box : public t_aqs_widget {
    Q_OBJECT
public:
    dev_search_box(const QString& title, const std::vector<search_device_info>& dev_vec,
                   const std::vector<device_status_info>& status_vec, QWidget* parent = nullptr);

signals:
    void update_device(search_device_info device);

public slots:
    void update_text(std::vector<search_device_info> dev_vec, std::vector<device_status_info> status_vec);
    void on_close_clicked();
    void on_update_btn_clicked();

private:
    std::vector<search_device_info> dev_vec_;
    std::vector<device_status_info> status_vec_;
    QListWidget* list_;
};
