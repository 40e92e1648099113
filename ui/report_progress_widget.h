// The progress dialog of report generation: opened window-modal by the main
// window, fed by the report task's progress, sends report_abort() once the
// user confirms the abort question, closes in gen_report_finish(). GUI
// thread only.
#pragma once

#include "ui/t_aqs_progress_widget.h"

#include <string>

class report_progress_widget : public t_aqs_progress_widget {
    Q_OBJECT
public:
    explicit report_progress_widget(QWidget* parent = nullptr);

signals:
    void report_abort();

public slots:
    void gen_report_finish(std::wstring target_root, bool success, std::wstring info);

protected:
    void emit_abort() override;
};
