// The frame shared by the progress dialogs: a 500x120 frameless window with
// a title bar and a progress bar showing a translated "...%.1f%%" text.
// Its close button asks the variant's abort question first; Confirm emits
// the variant's abort signal, and the dialog stays until the task's finish
// slot runs (finish()); a close from outside only asks the same question.
// A dialog without a question shows progress only and cannot abort.
// GUI thread only; the task's signals arrive queued.
#pragma once

#include "ui/t_aqs_widget.h"

#include <QString>

class QLabel;
class QProgressBar;

class t_aqs_progress_widget : public t_aqs_widget {
    Q_OBJECT
public:
    bool finished() const { return finished_; }

public slots:
    // x from 0 to 1.
    void update_progress_value(double x);
    void on_close_clicked();
    void on_msg_box_cancle_clicked();

protected:
    t_aqs_progress_widget(QWidget* parent, const char* window_style);

    // Title, printf format with one %.1f and abort question, all translated.
    // Without a question the close button does nothing.
    void set_texts(const QString& title, const QString& format, const QString& abort_question);
    // The task has ended: the dialog closes.
    void finish();
    virtual void emit_abort() = 0;

    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* title_label_;
    QProgressBar* bar_;
    QString format_;
    QString abort_question_;
    bool finished_ = false;
};
