/*
 * Gives the shared progress dialog its report texts and links it to the report task;
 * gen_report_finish() ignores its arguments, so success and failure close it alike.
 */
#include "ui/report_progress_widget.h"

#include "ui/frame_parts.h"

report_progress_widget::report_progress_widget(QWidget* parent)
    : t_aqs_progress_widget(parent, k_style_window_bordered)
{
    set_texts(tr("Generate report"), tr("Report generation in progress... %.1f%%"),
              tr("Confirm termination of report generation?"));
}

void report_progress_widget::gen_report_finish(std::wstring, bool, std::wstring)
{
    finish();
}

void report_progress_widget::emit_abort()
{
    emit report_abort();
}
