// The import wizard: choose a discovered camera and connect to it, name the
// new data set and tick the camera's recordings, watch the export, end
// page. It only collects choices and shows progress; the camera requests
// and the export run in the workers, reached through the main window by
// the signals below. Frameless, deleted on close. GUI thread only.
#pragma once

#include "device/device_records.h"
#include "tasks/device_import.h"
#include "ui/t_aqs_widget.h"

#include <QString>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

class import_operate_widget : public t_aqs_widget {
    Q_OBJECT
public:
    static constexpr int k_steps = 4;

    explicit import_operate_widget(const std::vector<search_device_info>& devices, QWidget* parent = nullptr);

    // Opens the wizard on step 1 for the camera the main window chose,
    // whose folders `names` it already read (the unexported-data prompt).
    void start_device_has_data(const std::vector<std::wstring>& names);

    int step() const { return step_; }
    bool device_has_data_mode() const { return device_has_data_mode_; }
    bool connected() const { return connected_; }
    int select_all_state() const { return select_all_state_; }
    const std::vector<std::wstring>& shown_names() const { return shown_names_; }
    QPushButton* local_data_button() const { return local_data_btn_; }
    // The box of row `row` of the recordings list; null outside it.
    QCheckBox* data_box(int row) const;

signals:
    void start_import_data(std::string, QString, std::vector<std::wstring>);
    void device_connect(search_device_info);
    void import_data_abort();
    void import_data_finish_refesh_data_list();
    void start_import_device_has_data(QString, std::vector<std::wstring>);
    void get_device_data_name();
    void get_device_data_name_cancle();

public slots:
    void update_device_data_name(std::wstring dir_name, std::wstring data_name);
    // The time and size the camera holds of a recording listed by name.
    void update_device_data_facts(std::wstring dir_name, std::string time, qint64 size);
    // The cameras' statuses: each row names its camera by them.
    void update_device_status(std::vector<device_status_info> statuses);
    void on_previous_next_clicked();
    void on_cancle_clicked();
    void input_item_mouse_enter(int row);
    void input_item_mouse_leave(int row);
    void input_item_mouse_down(int row);
    void connect_device_index(int row, std::vector<std::wstring> names);
    void update_import_progress(double x);
    // The export's whole result, just before its finish: what the finish
    // box says under Details, and whether the export ended early.
    void import_data_result(device_import_result result);
    void import_data_finish(bool success, std::string info);
    void msg_ok_import_data_abort();
    void on_input_remove_device_data_state_changed(int state);
    void on_select_all_btn_clicked();
    void on_data_list_item_checkbox_state_changed(int state);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void connect_running(int row, bool running);

private:
    QWidget* build_device_page();
    QWidget* build_name_page();
    QWidget* build_progress_page();
    QWidget* build_end_page();
    void go_to_step(int step);
    // Step 1 forward: the checks, then the start of the export.
    void start_export();
    std::vector<std::wstring> chosen_folders() const;

    std::vector<search_device_info> devices_;
    int step_ = 0;
    bool device_has_data_mode_ = false;
    bool connected_ = false;
    bool succeeded_ = false;   // the export's finish said so
    bool stopped_ = true;      // the export ended before its last recording
    QString finish_details_;   // the recordings it did not take, with why
    bool finishing_ = false;   // the data-set panel's reload was asked for
    std::vector<std::wstring> device_names_;  // the connected camera's folders
    std::vector<std::wstring> shown_names_;   // one per row of the data list
    int select_all_state_ = 0;

    QTabWidget* pages_ = nullptr;
    QComboBox* device_box_ = nullptr;
    QListWidget* device_list_ = nullptr;
    QLabel* connect_label_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    QCheckBox* remove_box_ = nullptr;
    QListWidget* data_list_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* end_picture_ = nullptr;
    QLabel* end_label_ = nullptr;
    QPushButton* local_data_btn_ = nullptr;
    QPushButton* select_all_btn_ = nullptr;
    QPushButton* previous_btn_ = nullptr;
    QPushButton* next_btn_ = nullptr;
    QPushButton* cancel_btn_ = nullptr;
};
