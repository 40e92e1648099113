// The application's one top-level window: the navigation bar, the data-set
// panel, the toolbar and the preview grid, and the switchboard between them
// and the workers. It owns the task worker and the detail processor, each in
// its own worker thread, and reaches them only by queued signals; results come back
// the same way. The report chart renderer and its hand-shake with the
// report task live in the GUI thread with the window. It keeps the current
// records (a data set's listing or a search result) and shows them a page of
// 100 at a time, in the sort order kept for each data set, and it runs the
// local task flows (deletion, removal, local import, reports). It watches
// the catalogue file, so data sets imported, removed or renamed by another
// program (taqs) show without a restart. GUI thread only. Destruction quits
// and waits for every worker thread, then closes the log.
#pragma once

#include "catalogue/recording_ops.h"
#include "core/secret_text.h"
#include "core/worker_thread.h"
#include "device/device_records.h"
#include "recording/data_info.h"
#include "recording/device_family.h"
#include "tasks/firmware_choice.h"
#include "tasks/local_import_summary.h"
#include "ui/edge_pager.h"
#include "ui/preview_picture.h"

#include <QMainWindow>
#include <QMetaObject>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class preview_picture_loader;
class QFileSystemWatcher;
class QLabel;
class QTimer;
class QWheelEvent;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class aqs_func_obj;
class aqs_web_func_obj;
class data_detail_func_obj;
class device_search;
class device_status_sync;
struct device_search_targets;
struct device_status_timing;
class status_bar_widget;
class data_list_widget;
class data_tool_bar;
class question_queue;
class import_operate_widget;
class preview_item_widget;
class report_chart_handshake;
class report_plot_obj;

class TAqsViewer : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int k_page_size = 100;
    // Consecutive gestures at an edge of the preview list before the page
    // turns: the sixth one turns it.
    static constexpr int k_edge_threshold = edge_pager::k_threshold;

    explicit TAqsViewer(QWidget* parent = nullptr);
    ~TAqsViewer() override;

    // Test seam: the report engine probe the constructor runs (null: the
    // real word_probe). Set before constructing the window.
    using word_probe_fn = int (*)();
    static void set_word_probe(word_probe_fn probe);
    // The window closed for a language change: the entry starts the
    // program again once the window is gone (platform/program_restart.h).
    bool restart_requested() const { return restart_requested_; }
    // Test seam: where the camera build's discovery looks (null: the
    // product's broadcast on every interface). Set before constructing the
    // window; the window keeps a copy.
    static void set_discovery_targets(const device_search_targets* targets);
    // Test seam: the status monitor's cadence (null: the product's), the
    // same way.
    static void set_status_timing(const device_status_timing* timing);

    // State the tests and the flows look at.
    int total_num() const { return total_num_; }
    int page_num() const { return page_num_; }
    int page_num_max() const { return page_num_max_; }
    bool page_ready() const { return page_ready_; }
    // A page request is on its way (also one made by a paging gesture).
    bool page_loading() const { return pages_pending_ > 0; }
    // Pictures of the visible page still being decoded (they follow the
    // names, times and placeholders).
    int pictures_pending() const { return pictures_pending_; }
    bool search_mode() const { return search_mode_; }
    int device_family() const { return device_family_; }
    const import_data_info& current_data_set() const { return current_data_set_; }
    const std::vector<data_info>& current_records() const { return records_; }
    const std::vector<int>& report_selection() const { return report_list_; }
    const std::vector<int>& delete_selection() const { return delete_list_; }
    // 0 when reports can be written (the probe at construction).
    int word_probe_result() const { return word_probe_result_; }
    // The folder of the last report that finished successfully.
    const std::wstring& report_folder() const { return report_folder_; }
    aqs_func_obj* task_worker() const { return task_worker_; }
    // Its device_has_data signal is the way in of the unexported-data
    // prompt (discovery asks the question through check_device_has_data).
    aqs_web_func_obj* web_worker() const { return web_worker_; }
    const search_device_info& current_device() const { return current_device_; }
    // The import wizard while it is open, else null.
    import_operate_widget* import_wizard() const { return import_wizard_; }
    // Opens the import wizard with the discovered cameras. The Import
    // button does this in the camera build; the plain build, which
    // discovers no camera, opens the local folder dialog instead.
    void open_import_wizard();
    report_plot_obj* report_plot() const { return report_plot_; }
    data_detail_func_obj* detail_processor() const { return detail_; }
    data_list_widget* data_list() const { return data_list_; }
    data_tool_bar* tool_bar() const { return tool_bar_; }
    QListWidget* preview_list() const { return preview_list_; }
    // "Page 2 of 10 · 1,000 recordings" under the grid, and its buttons.
    QLabel* page_label() const { return page_label_; }
    QPushButton* previous_page_button() const { return previous_page_btn_; }
    QPushButton* next_page_button() const { return next_page_btn_; }
    // "Sort by" in the page row: time, name, level, class.
    QComboBox* sort_combo() const { return sort_combo_; }
    // The order the data set with this id is listed in (time when none
    // was chosen for it).
    recording_order sort_order_of(const std::string& data_set_id) const;
    // The item widget of a row of the visible page; null outside the page.
    preview_item_widget* preview_item(int row) const;
    // Cameras: the last lists of discovery and of the status monitor, the
    // status bar (camera build only, else null), the Setting button and its
    // menu, the automatic firmware file and the firmware offer's state.
    const std::vector<search_device_info>& devices() const { return devices_; }
    const std::vector<device_status_info>& device_statuses() const { return statuses_; }
    status_bar_widget* status_bar() const { return status_bar_; }
    QPushButton* setting_button() const { return setting_btn_; }
    QMenu* setting_menu() const { return setting_menu_; }
    device_search* discovery() const { return search_; }
    device_status_sync* status_monitor() const { return status_sync_; }
    const firmware_file& auto_update_file() const { return auto_update_file_; }
    const firmware_offer& update_offer() const { return offer_; }
    // A firmware upgrade is being asked for or runs.
    bool upgrading() const { return upgrading_; }

signals:
    void read_local_data(int total_num, int page_num);
    void gen_report(std::vector<data_info>* records, std::vector<int>* list, import_data_info data_set);
    void delete_data_signal(std::vector<data_info>* records, std::vector<int>* list, bool rm);
    void import_local_data(std::vector<std::wstring> root_vec);
    // The camera import; the last argument is whether to remove what was
    // imported from the camera.
    void import_device_data(std::string hostname, std::wstring data_name, std::vector<std::wstring> data_list,
                            bool remove);
    void check_device_has_data(search_device_info dev);
    void start_get_device_data_name(search_device_info dev);
    // The firmware upgrade: the camera, the firmware file, the camera's root
    // password (wiped by the task) and the host-key fingerprint the user
    // accepted for a camera known_hosts does not hold (empty: none).
    void start_update_device(search_device_info dev, std::wstring path, secret_text password,
                             std::string new_host_key);
    void sync_time_start();
    void update_search_box_dev_vector(std::vector<search_device_info> dev_vec,
                                      std::vector<device_status_info> status_vec);

public slots:
    // Data sets and records.
    void data_list_widget_clicked(import_data_info data_set);
    void data_tool_bar_search_result_change(std::vector<data_info>* result);
    void select_filter_state_changed();
    void select_all_state_changed(bool on);
    void select_reverse_state_changed(bool on);

    // Paging.
    void read_one_data_finish(int idx);
    void read_one_page_finish();
    // A picture decoded by the loader; dropped when its page has gone.
    void preview_picture_loaded(int generation, int index, preview_picture picture);
    void preview_list_scroll_value_change(int value);
    void preview_list_scroll_range_change(int min, int max);
    void preview_list_scroll_action(int action);
    // Turns to page `page` (clamped to the pages there are).
    void go_to_page(int page);
    // The sort box: the order is kept for the open data set, which is
    // listed again in it (a search is run again in it).
    void sort_order_changed();
    // Opens the detail window on the preview list's current item.
    void open_current_recording();
    // F5 and the panel's "Refresh": the data sets and the open one read
    // again from the catalogue.
    void refresh();
    // The catalogue file changed (perhaps by another program): the panel
    // follows, and the open data set is closed when it went or reopened
    // when it was renamed; the page shown stays otherwise.
    void catalogue_changed();

    // Edits made in the detail window, passed on by the preview items.
    void data_detail_data_name_change(int idx, std::wstring name);
    void data_detail_data_time_change(int idx, std::string time);

    // Task flows.
    void on_import_data_btn_clicked();
    void on_import_operate_local_data();
    // Import from a camera (the wizard's signals) and the unexported-data
    // prompt.
    void start_import_data(std::string hostname, QString data_name, std::vector<std::wstring> data_list);
    void start_import_device_has_data(QString data_name, std::vector<std::wstring> list);
    void device_connect(search_device_info dev);
    void import_data_abort();
    void import_data_finish_refesh_data_list();
    void get_device_data_name();
    void get_device_data_name_cancle();
    void device_has_data(search_device_info dev, std::vector<std::wstring> names);
    void device_has_data_import();
    void device_has_data_ignore();
    void start_import_local_data(std::vector<std::wstring> root_vec);
    void import_local_data_finish(bool success, std::string info, local_import_summary summary);
    void import_local_data_abort();
    void on_delete_btn_clicked(bool rm);
    void start_delete_data();
    void delete_data_finish(bool success, std::string info, bool delete_dateset_flag);
    void abort_delete_data();
    void on_gen_report_btn_clicked();
    void start_gen_report();
    void gen_report_finish(std::wstring target_root, bool success, std::wstring info);
    void abort_gen_report();
    void explorer_report_root();
    // The report task announces the recording whose charts come next.
    void report_one_new_data(data_info d);

    // Cameras: discovery and status reports, the firmware offer, the
    // manual upgrade from the device search dialog and its finish.
    void update_search_device_vector(std::vector<search_device_info> s);
    void update_device_status(std::vector<device_status_info> status_vec);
    void auto_update_device_msg_ok();
    void auto_update_device_msg_cancle();
    void update_device(search_device_info dev);
    void update_device_finish(bool success, std::string info);
    void update_device_abort();

    // Setting menu, context menu, language, screens.
    void navigation_bar_setting_btn_show_menu();
    void navigation_bar_setting_btn_action_search_trigger();
    void navigation_bar_setting_btn_action_time_sync_trigger();
    // "Check for firmware upgrade": every camera is asked again.
    void navigation_bar_setting_btn_action_firmware_trigger();
    void navigation_bar_setting_btn_action_save_root_triggr();
    void lang_action_triggered(bool checked);
    // The language form's confirmation: close, to be started again.
    void restart_for_language();
    void ui_exit();
    void logical_dots_per_inch_changed(qreal dpi);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    // The report folder form has closed: the run starts.
    void run_gen_report();
    // The upgrade task met a host key known_hosts does not hold, or logged
    // in with the password it was given.
    void update_device_host_key(std::string ip, std::string fingerprint, std::string known_fingerprint);
    void update_device_logged_in(std::string ip);
    // A preview item's "Export sound of the checked recordings": the folder
    // is asked for and the files are written off the GUI thread.
    void on_export_sound_requested();

private:
    void build_navigation_bar(QWidget* central);
    void build_content_row(QWidget* central);
    void create_workers();
    void create_web_worker();
    // Discovery (camera build only) and the status monitor, started after
    // the web worker; stopped first at teardown.
    void create_camera_watch();
    void stop_camera_watch();
    void find_auto_update_file();
    // The upgrade of `dev` with the firmware at `path`: the password from
    // the keyring or asked for, then the task with its progress dialog.
    void begin_upgrade(const search_device_info& dev, const std::wstring& path);
    // Offers the automatic firmware file to the first camera of the last
    // statuses that calls for it (in its turn among the questions); false
    // when none does.
    bool offer_firmware();
    // The password box of an upgrade whose camera has no kept password.
    void ask_camera_password(const std::string& ip);
    void run_upgrade(secret_text password, const std::string& accepted_host_key);
    void end_upgrade(bool success, const std::string& info);
    // The wizard with the window's connections; in device-has-data mode
    // when `kept_names` is given.
    void show_import_wizard(const std::vector<std::wstring>* kept_names);
    // While a camera import runs, the window closes only once it has been
    // aborted and has taken back what it began: true when one runs (the
    // question is then asked, and a Confirm closes the window after the
    // import's finish).
    bool ask_to_abort_import_before_closing();
    void probe_word();
    void connect_preview_scroll_bar();
    void build_page_row(QWidget* parent, QLayout* column);
    void create_shortcuts();
    void watch_catalogue();
    void place_normal_geometry();

    // Paging.
    void clear_preview_list();
    void set_records_loaded();
    void request_page();
    void update_page_row();
    edge_pager::place scroll_place() const;
    void wheel_on_preview(QWheelEvent* event);
    // Lists the open data set again under the toolbar's filters and its
    // sort order, from page 0.
    void reopen_current_data_set();
    // The sort box and the toolbar's search set to `order`, without a signal.
    void show_sort_order(recording_order order);
    // The open data set is kept in the configuration for the next start,
    // which opens it again (open_last_data_set).
    void remember_open_data_set(const std::string& id);
    void open_last_data_set();
    // No data set open: the grid and the toolbar's filters empty.
    void show_no_data_set();
    // The rows of the checked preview items as indexes into the current
    // records (empty when nothing is checked).
    std::vector<int> checked_record_indexes() const;
    // Ends a sound export at its next recording and waits for it.
    void stop_sound_export();

    // Workers and their threads, which the destructor ends; the workers
    // go with them.
    data_detail_func_obj* detail_ = nullptr;
    aqs_func_obj* task_worker_ = nullptr;
    aqs_web_func_obj* web_worker_ = nullptr;
    std::unique_ptr<worker_thread<data_detail_func_obj>> detail_thread_;
    std::unique_ptr<worker_thread<aqs_func_obj>> task_thread_;
    std::unique_ptr<worker_thread<aqs_web_func_obj>> web_thread_;
    // Children of the window, in the GUI thread.
    report_plot_obj* report_plot_ = nullptr;
    report_chart_handshake* report_handshake_ = nullptr;

    // Widgets.
    QWidget* navigation_bar_ = nullptr;
    QPushButton* setting_btn_ = nullptr;
    QMenu* setting_menu_ = nullptr;
    QMenu* context_menu_ = nullptr;
    data_list_widget* data_list_ = nullptr;
    data_tool_bar* tool_bar_ = nullptr;
    QListWidget* preview_list_ = nullptr;
    QLabel* page_label_ = nullptr;
    QPushButton* previous_page_btn_ = nullptr;
    QPushButton* next_page_btn_ = nullptr;
    QComboBox* sort_combo_ = nullptr;
    QFileSystemWatcher* catalogue_watcher_ = nullptr;
    // Decodes the preview pictures in a thread of its own.
    preview_picture_loader* picture_loader_ = nullptr;
    // Counts the pages shown: a picture of an earlier one is stale.
    int picture_generation_ = 0;
    int pictures_pending_ = 0;
    // Gathers the change notices of one write (and of a burst of them).
    QTimer* catalogue_settle_ = nullptr;

    // Data-set and paging state.
    import_data_info current_data_set_;
    std::vector<data_info> records_;
    bool sound_export_running_ = false;
    // The sound export's thread, made by the first export; the destructor
    // stops a running export at its next recording and waits for it.
    std::unique_ptr<job_thread> sound_export_thread_;
    std::atomic<bool> sound_export_abort_{false};
    std::vector<data_info>* search_result_ = nullptr;
    int total_num_ = 0;
    int page_num_ = 0;
    int page_num_max_ = 0;
    bool page_ready_ = true;
    // Page requests sent and not yet ended: a data-set click waits for all.
    int pages_pending_ = 0;
    bool search_mode_ = false;
    int device_family_ = k_no_family;
    int scroll_value_ = 0;
    int scroll_min_ = 0;
    int scroll_max_ = 0;
    edge_pager pager_;

    // Task state: selections are indexes into records_, empty for all.
    std::vector<int> report_list_;
    std::vector<int> delete_list_;
    bool delete_rm_ = false;
    std::wstring report_folder_;
    int word_probe_result_ = 0;
    bool restart_requested_ = false;
    // Camera state: the discovered cameras, the one the wizard connected
    // (or the prompt named), and the folders the prompt found on it.
    std::vector<search_device_info> devices_;
    search_device_info current_device_;
    search_device_info has_data_device_;
    std::vector<std::wstring> has_data_names_;
    // Set until the first discovery report or the Import button: only then
    // is a camera found alone asked about unexported data.
    bool first_discovery_ = true;
    import_operate_widget* import_wizard_ = nullptr;
    // The window was closed during a camera import and the abort confirmed.
    bool close_after_import_ = false;
    // Discovery and the status monitor (QThreads, children of the window),
    // the status bar of the camera build and the statuses of the last poll.
    device_search* search_ = nullptr;
    device_status_sync* status_sync_ = nullptr;
    status_bar_widget* status_bar_ = nullptr;
    std::vector<device_status_info> statuses_;
    int status_reports_ = 0;
    // Firmware: the automatic file, the last file chosen by hand, the offer,
    // and the upgrade being asked for or running (its camera and file, a
    // copy of its password kept for the keyring and a host-key retry,
    // whether to keep it, the unknown host key the task met).
    firmware_file auto_update_file_;
    std::wstring last_firmware_file_;
    firmware_offer offer_;
    // The questions that come unasked, one at a time.
    question_queue* questions_ = nullptr;
    bool upgrading_ = false;
    search_device_info update_dev_;
    std::wstring update_path_;
    secret_text update_password_;
    bool remember_password_ = false;
    std::string unknown_host_key_;

    // Made when a report starts, taken down when it finishes.
    std::vector<QMetaObject::Connection> report_run_connections_;
};
