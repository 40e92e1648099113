// The progress dialogs of the task worker's long tasks: the plain one and
// the deletion, firmware upgrade and local import variants. Each is opened
// window-modal by the main window, fed by the task's progress signal, sends
// task_abort() once the user confirms the abort question, and closes in the
// task's finish slot. GUI thread only.
#pragma once

#include "ui/t_aqs_progress_widget.h"

#include <string>

// "Progress", "Processing... %.1f%%"; no abort question.
class task_progress_widget : public t_aqs_progress_widget {
    Q_OBJECT
public:
    explicit task_progress_widget(QWidget* parent = nullptr);

signals:
    void task_abort();

protected:
    void emit_abort() override;
};

class delete_data_progress_widget : public task_progress_widget {
    Q_OBJECT
public:
    // `with_files`: the recordings are deleted with their folders, else only
    // removed from the catalogue; the texts say which.
    explicit delete_data_progress_widget(bool with_files, QWidget* parent = nullptr);

public slots:
    void delete_data_finish(bool success, std::string info, bool delete_dateset_flag);
};

class device_update_progress_widget : public task_progress_widget {
    Q_OBJECT
public:
    explicit device_update_progress_widget(QWidget* parent = nullptr);

public slots:
    void update_finish(bool success, std::string info);
};

class import_local_data_progress_widget : public task_progress_widget {
    Q_OBJECT
public:
    explicit import_local_data_progress_widget(QWidget* parent = nullptr);

public slots:
    void import_finish(bool success, std::string info);
};
