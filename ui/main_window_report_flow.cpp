// TAqsViewer: the report flow. The toolbar's Report button checks the state
// and the selection, the report form and then the report folder form are
// shown, and once the folder form has closed the run starts on the task
// worker with a window-modal progress dialog. For the run the task worker
// asks the detail processor for each recording's charts, which go to the
// chart renderer; those connections exist only while a run is under way.
// The finish box offers to open the report folder.
#include "ui/main_window.h"

#include "analysis/data_detail_func_obj.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "report/report_chart_handshake.h"
#include "report/report_plot_obj.h"
#include "report/word_automation.h"
#include "tasks/aqs_func_obj.h"
#include "ui/data_tool_bar.h"
#include "ui/folder_chooser.h"
#include "ui/path_setting_forms.h"
#include "ui/report_info_widget.h"
#include "ui/report_progress_widget.h"
#include "ui/t_aqs_msg_box.h"

namespace {

TAqsViewer::word_probe_fn g_word_probe = nullptr;

} // namespace

void TAqsViewer::set_word_probe(word_probe_fn probe)
{
    g_word_probe = probe;
}

void TAqsViewer::probe_word()
{
    word_probe_result_ = g_word_probe ? g_word_probe() : word_probe();
    if (word_probe_result_ == 0)
        return;
    // Reports are refused for the rest of the run; the window works on.
    show();
    show_msg_box(this, tr("Warning"),
                 tr("Word application failed to load. Report generation will not be possible!"), msg_icon_warning);
}

void TAqsViewer::on_gen_report_btn_clicked()
{
    log_line("on_gen_report_btn_clicked");
    if (search_mode_) {
        show_msg_box(this, tr("Prompt"), tr("Data search cannot be used for report generation!"), msg_icon_info);
        return;
    }
    if (word_probe_result_ != 0) {
        show_msg_box(this, tr("Warning"),
                     tr("Word application failed to load. Report generation will not be possible!"), msg_icon_warning);
        return;
    }
    if (total_num_ == 0) {
        show_msg_box(this, tr("Warning"), tr("Data selection is required for report generation!"), msg_icon_warning);
        return;
    }
    report_list_.clear();
    if (!tool_bar_->select_all_checked()) {
        report_list_ = checked_record_indexes();
        if (report_list_.empty()) {
            show_msg_box(this, tr("Warning"), tr("Please select the data you want to generate a report for!"),
                         msg_icon_warning);
            return;
        }
    }
    auto* form = new report_info_widget(this);
    form->setWindowModality(Qt::WindowModal);
    connect(form, &report_info_widget::start_gen_report, this, &TAqsViewer::start_gen_report);
    form->show();
}

void TAqsViewer::start_gen_report()
{
    log_line("TAqsViewer::start_gen_report");
    // Shown and waited for: the run starts once the form has closed, with
    // the folder then stored in the configuration.
    auto* form = new set_report_path_widget(this);
    form->setObjectName(QStringLiteral("report_path_form"));
    form->setWindowModality(Qt::WindowModal);
    connect(form, &t_aqs_widget::closed, this, [this, form] {
        if (form->confirmed())
            run_gen_report();
        else
            log_line("report folder form cancelled");
    });
    form->show();
}

void TAqsViewer::run_gen_report()
{
    auto* progress = new report_progress_widget(this);
    progress->setObjectName(QStringLiteral("report_progress"));
    progress->setWindowModality(Qt::WindowModal);
    connect(progress, &report_progress_widget::report_abort, this, &TAqsViewer::abort_gen_report);
    connect(task_worker_, &aqs_func_obj::gen_report_progress, progress,
            &t_aqs_progress_widget::update_progress_value);
    connect(task_worker_, &aqs_func_obj::gen_report_finish, progress, &report_progress_widget::gen_report_finish);

    report_run_connections_ = connect_report_charts(detail_, report_plot_);
    report_run_connections_.push_back(
        connect(task_worker_, &aqs_func_obj::update_plot, detail_, &data_detail_func_obj::update_data));
    progress->show();
    log_line("emit gen_report");
    // The dialog is window-modal, so the records and the selection stay as
    // they are until the task has finished with them.
    emit gen_report(&records_, &report_list_, current_data_set_);
}

void TAqsViewer::report_one_new_data(data_info d)
{
    report_handshake_->report_one_new_data(std::move(d));
}

void TAqsViewer::gen_report_finish(std::wstring target_root, bool success, std::wstring info)
{
    if (success) {
        report_folder_ = target_root;
        // A note of the run (PDF copies asked for without LibreOffice)
        // goes under the completion text.
        QString done = tr("Report generation is complete! Click \"Confirm\" to open the report folder.");
        if (!info.empty())
            done += QStringLiteral("\n") + QString::fromStdWString(info);
        auto* box = new t_aqs_msg_box(this, tr("Report generation"), done, msg_icon_info, 2);
        box->setWindowModality(Qt::WindowModal);
        connect(box, &t_aqs_msg_box::msg_ok, this, &TAqsViewer::explorer_report_root);
        box->show();
    } else {
        show_msg_box(this, tr("Report generation warning"), QString::fromStdWString(info), msg_icon_warning);
    }
    for (const QMetaObject::Connection& c : report_run_connections_)
        disconnect(c);
    report_run_connections_.clear();
}

void TAqsViewer::abort_gen_report()
{
    task_worker_->gen_report_abort_flag = true;
}

void TAqsViewer::explorer_report_root()
{
    const std::wstring folder = normalise_separators(report_folder_);
    log_printf("explorer_report_root %s", utf8_from_wide(folder).c_str());
    show_folder(this, folder);
}
