// TAqsViewer: the task flows on local data (the report flow has a file of
// its own). Each checks the selection, asks or warns through a message box,
// opens its form or window-modal progress dialog, connects it to the task
// worker and starts the task; the outcome is shown when the worker's finish
// arrives.
#include "ui/main_window.h"

#include "core/log.h"
#include "tasks/aqs_func_obj.h"
#include "ui/data_list_box.h"
#include "ui/data_list_widget.h"
#include "ui/data_tool_bar.h"
#include "ui/preview_item_widget.h"
#include "ui/t_aqs_msg_box.h"
#include "ui/task_progress_widget.h"

#include <QCheckBox>
#include <QListWidget>

std::vector<int> TAqsViewer::checked_record_indexes() const
{
    // The worker indexes the current records, and the visible page starts
    // at page_num × page size.
    std::vector<int> indexes;
    const int first = page_num_ * k_page_size;
    for (int row = 0; row < preview_list_->count(); ++row) {
        const preview_item_widget* item = preview_item(row);
        if (item && item->name_check_box()->isChecked())
            indexes.push_back(first + row);
    }
    return indexes;
}

void TAqsViewer::on_import_operate_local_data()
{
    log_line("TAqsViewer::on_import_operate_local_data");
    data_list_->on_import_data_btn_clicked_local_data();
}

void TAqsViewer::start_import_local_data(std::vector<std::wstring> root_vec)
{
    auto* progress = new import_local_data_progress_widget(this);
    progress->setWindowModality(Qt::WindowModal);
    connect(progress, &task_progress_widget::task_abort, this, &TAqsViewer::import_local_data_abort);
    connect(task_worker_, &aqs_func_obj::update_import_local_progress, progress,
            &t_aqs_progress_widget::update_progress_value);
    connect(task_worker_, &aqs_func_obj::import_local_data_finish, progress,
            &import_local_data_progress_widget::import_finish);
    progress->show();
    emit import_local_data(root_vec);
}

void TAqsViewer::import_local_data_finish(bool success, std::string info, local_import_summary summary)
{
    const bool whole = success && summary.imported > 0 && summary.skipped.empty() && summary.not_stored == 0;
    auto* box = new t_aqs_msg_box(this, tr("Local data import"), QString::fromStdString(info),
                                  whole ? msg_icon_info : msg_icon_warning, 1);
    box->setObjectName(QStringLiteral("import_summary_box"));
    box->set_details(skipped_names_text(summary));
    box->setWindowModality(Qt::WindowModal);
    box->show();
    data_list_->reload();
}

void TAqsViewer::import_local_data_abort()
{
    task_worker_->import_local_abort_flag = true;
}

void TAqsViewer::on_delete_btn_clicked(bool rm)
{
    log_printf("on_delete_btn_clicked %d", rm ? 1 : 0);
    delete_rm_ = rm;
    delete_list_.clear();
    if (!tool_bar_->select_all_checked()) {
        delete_list_ = checked_record_indexes();
        if (delete_list_.empty()) {
            show_msg_box(this, tr("Warning"), tr("Please select the data you want to delete/remove!"),
                         msg_icon_warning);
            return;
        }
    }
    deletion_subject subject;
    subject.data_set = search_mode_ ? tr("the search result") : QString::fromStdWString(current_data_set_.name);
    if (!search_mode_)
        subject.folder = QString::fromStdWString(current_data_set_.local_root);
    subject.count = static_cast<int>(delete_list_.empty() ? records_.size() : delete_list_.size());
    subject.with_files = rm;
    t_aqs_msg_box* box = make_deletion_question(this, subject);
    connect(box, &t_aqs_msg_box::msg_ok, this, &TAqsViewer::start_delete_data);
    box->show();
}

void TAqsViewer::start_delete_data()
{
    log_line("TAqsViewer::start_delete_data");
    auto* progress = new delete_data_progress_widget(delete_rm_, this);
    progress->setWindowModality(Qt::WindowModal);
    connect(progress, &task_progress_widget::task_abort, this, &TAqsViewer::abort_delete_data);
    connect(task_worker_, &aqs_func_obj::delete_data_progress, progress,
            &t_aqs_progress_widget::update_progress_value);
    connect(task_worker_, &aqs_func_obj::delete_data_finish, progress,
            &delete_data_progress_widget::delete_data_finish);
    progress->show();
    // The dialog is window-modal, so the records and the selection stay as
    // they are until the worker has finished with them.
    emit delete_data_signal(&records_, &delete_list_, delete_rm_);
}

void TAqsViewer::delete_data_finish(bool success, std::string info, bool delete_dateset_flag)
{
    deletion_subject subject;
    subject.with_files = delete_rm_;
    show_deletion_finish(this, subject, success, QString::fromStdString(info));
    if (search_mode_) {
        tool_bar_->search_again();
        return;
    }
    data_list_->click_current_row();
    if (delete_dateset_flag)
        data_list_->reload();
}

void TAqsViewer::abort_delete_data()
{
    task_worker_->delete_abort_flag = true;
}
