// The window's camera flows: the Import button and the import wizard, the
// export it starts in the task worker, the display names the web worker
// fetches for it, and the unexported-data prompt. The web worker lives in
// its own thread, started after the socket layer and ended before it.
#include "ui/main_window.h"

#include "core/app_config.h"
#include "core/app_context.h"
#include "core/log.h"
#include "device/aqs_web_func_obj.h"
#include "device/device_status.h"
#include "device/socket_layer.h"
#include "tasks/aqs_func_obj.h"
#include "ui/data_list_widget.h"
#include "ui/import_operate_widget.h"
#include "ui/question_queue.h"
#include "ui/t_aqs_msg_box.h"

#include <QPushButton>

// Call it once task_worker_ exists, as the last connection has the task worker as its receiver.
// socket_startup() comes first so that the socket layer is up before the worker is made or its
// thread can run a request.
void TAqsViewer::create_web_worker()
{
    socket_startup();
    web_thread_ = std::make_unique<worker_thread<aqs_web_func_obj>>(new aqs_web_func_obj);
    web_worker_ = web_thread_->get();
    connect(this, &TAqsViewer::check_device_has_data, web_worker_, &aqs_web_func_obj::check_device_has_data);
    connect(web_worker_, &aqs_web_func_obj::device_has_data, this, &TAqsViewer::device_has_data);
    connect(this, &TAqsViewer::start_get_device_data_name, web_worker_, &aqs_web_func_obj::get_device_data_name);
    connect(this, &TAqsViewer::import_device_data, task_worker_, &aqs_func_obj::import_device_data);
}

void TAqsViewer::on_import_data_btn_clicked()
{
    // Cleared in both builds, before the branch: from here on a lone camera no longer brings up
    // the unexported-data question by itself.
    first_discovery_ = false;
    // Only the camera build discovers cameras; without one the wizard
    // would only lead to its "Local Data" button.
    if (k_branding != 0)
        open_import_wizard();
    else
        on_import_operate_local_data();
}

void TAqsViewer::open_import_wizard()
{
    show_import_wizard(nullptr);
}

// Null opens the ordinary wizard, a list opens it in device-has-data mode. A wizard that is
// already open is left as it is. The worker connections have the wizard as receiver, so Qt drops
// them when it is destroyed and nothing has to be disconnected here.
void TAqsViewer::show_import_wizard(const std::vector<std::wstring>* kept_names)
{
    if (import_wizard_)
        return;
    auto* wizard = new import_operate_widget(devices_, this);
    import_wizard_ = wizard;
    wizard->setWindowModality(Qt::WindowModal);
    // The captured pointer is only compared, never followed, since the wizard is already being
    // destroyed. The comparison keeps a late destruction of one wizard from clearing the pointer
    // to a newer one.
    connect(wizard, &QObject::destroyed, this, [this, wizard] {
        if (import_wizard_ == wizard)
            import_wizard_ = nullptr;
    });
    connect(wizard, &import_operate_widget::start_import_data, this, &TAqsViewer::start_import_data);
    connect(wizard, &import_operate_widget::device_connect, this, &TAqsViewer::device_connect);
    connect(wizard, &import_operate_widget::import_data_abort, this, &TAqsViewer::import_data_abort);
    connect(wizard, &import_operate_widget::import_data_finish_refesh_data_list, this,
            &TAqsViewer::import_data_finish_refesh_data_list);
    connect(wizard, &import_operate_widget::get_device_data_name, this, &TAqsViewer::get_device_data_name);
    connect(wizard, &import_operate_widget::get_device_data_name_cancle, this,
            &TAqsViewer::get_device_data_name_cancle);
    connect(task_worker_, &aqs_func_obj::update_import_progress, wizard,
            &import_operate_widget::update_import_progress);
    connect(task_worker_, &aqs_func_obj::import_device_data_result, wizard,
            &import_operate_widget::import_data_result);
    connect(task_worker_, &aqs_func_obj::import_data_finish, wizard, &import_operate_widget::import_data_finish);
    connect(wizard->local_data_button(), &QPushButton::clicked, this, &TAqsViewer::on_import_operate_local_data);
    connect(web_worker_, &aqs_web_func_obj::device_data_name, wizard, &import_operate_widget::update_device_data_name);
    connect(web_worker_, &aqs_web_func_obj::device_data_facts, wizard,
            &import_operate_widget::update_device_data_facts);
    // Hands over the last poll's statuses at once, so the wizard need not wait for the next
    // report; the connection below brings the later ones.
    wizard->update_device_status(statuses_);
    if (status_sync_)
        connect(status_sync_, &device_status_sync::update_device_status, wizard,
                &import_operate_widget::update_device_status);
    if (kept_names) {
        // Connected before the mode is started, so that a signal sent during that call is not
        // lost.
        connect(wizard, &import_operate_widget::start_import_device_has_data, this,
                &TAqsViewer::start_import_device_has_data);
        wizard->start_device_has_data(*kept_names);
    }
    wizard->show();
}

void TAqsViewer::device_connect(search_device_info dev)
{
    current_device_ = dev;
}

void TAqsViewer::get_device_data_name()
{
    // An empty address means that no camera has been connected yet, and then nothing is requested.
    if (!current_device_.ip.empty())
        emit start_get_device_data_name(current_device_);
}

void TAqsViewer::get_device_data_name_cancle()
{
    // Set directly, not by a queued signal: the worker's thread would take up a queued call only
    // after the running request had returned.
    web_worker_->cancel_flag = true;
}

void TAqsViewer::start_import_data(std::string hostname, QString data_name, std::vector<std::wstring> data_list)
{
    // The removal choice is taken once, as the run starts.
    emit import_device_data(hostname, data_name.toStdWString(), data_list, app_config().export_remove_device_data);
}

void TAqsViewer::start_import_device_has_data(QString data_name, std::vector<std::wstring> list)
{
    // An empty list stands for everything the prompt found: with three folders found, an empty
    // list exports all three, a list of one only that one. The fallback has to be read before the
    // names are cleared below.
    if (list.empty())
        list = has_data_names_;
    has_data_names_.clear();
    emit import_device_data(has_data_device_.ip, data_name.toStdWString(), list,
                            app_config().export_remove_device_data);
}

void TAqsViewer::import_data_abort()
{
    // A flag for the same reason as in get_device_data_name_cancle: a queued call would wait
    // behind the import it is meant to stop.
    task_worker_->import_abort_flag = true;
}

// The box does not block, so true comes back before the user has answered and the caller must keep
// the window open. Step 2 of the wizard counts as a running import.
bool TAqsViewer::ask_to_abort_import_before_closing()
{
    if (!import_wizard_ || import_wizard_->step() != 2)
        return false;
    // The abort is already confirmed: a further attempt to close keeps waiting without asking
    // twice.
    if (close_after_import_)
        return true;
    auto* box = new t_aqs_msg_box(import_wizard_, tr("Warning"),
                                  tr("A data import is running. Abort it and close the window?"), msg_icon_question,
                                  2);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &t_aqs_msg_box::msg_ok, this, [this] {
        // The import may have ended while the question was open.
        if (!import_wizard_ || import_wizard_->step() != 2) {
            // Nothing is left to abort, so the window closes at once and the abort flag stays
            // untouched.
            close();
            return;
        }
        log_line("TAqsViewer close: the running import is aborted first");
        // The flag and the connection are in place before the abort is requested, so the finish
        // cannot slip past. The wizard connected to the same signal earlier, so its slot runs
        // before close() checks the step again.
        close_after_import_ = true;
        // The finish comes once the import has taken back what it began.
        connect(task_worker_, &aqs_func_obj::import_data_finish, this, &QWidget::close, Qt::QueuedConnection);
        import_data_abort();
    });
    box->show();
    return true;
}

void TAqsViewer::import_data_finish_refesh_data_list()
{
    data_list_->reload();
}

void TAqsViewer::device_has_data(search_device_info dev, std::vector<std::wstring> names)
{
    // Kept in members because the question may have to wait its turn; the answer's slots take no
    // arguments and read the camera and its folders from here.
    has_data_device_ = dev;
    has_data_names_ = names;
    questions_->ask([this] {
        auto* box = new t_aqs_msg_box(this, tr("Data import"),
                                      tr("Unexported data was found on the device. Click \"Confirm\" to export it."),
                                      msg_icon_question, 2);
        box->setWindowModality(Qt::WindowModal);
        connect(box, &t_aqs_msg_box::msg_ok, this, &TAqsViewer::device_has_data_import);
        connect(box, &t_aqs_msg_box::msg_cancle, this, &TAqsViewer::device_has_data_ignore);
        box->show();
    });
}

void TAqsViewer::device_has_data_import()
{
    // Set before the wizard opens, because get_device_data_name sends its request to
    // current_device_.
    current_device_ = has_data_device_;
    // The wizard's step 1 asks for the display names of this camera.
    show_import_wizard(&has_data_names_);
}

void TAqsViewer::device_has_data_ignore()
{
    has_data_names_.clear();
}
