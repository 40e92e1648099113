// Moving away from the shown recording: Previous / Next and their keys, and
// closing. Unsaved edits are never dropped without the user's word: the
// question "Save changes to …?" offers Save (through the same save as
// Apply), Discard and Cancel.
#include "ui/data_detail_widget.h"

#include "core/log.h"
#include "ui/data_detail_widget_record.h"
#include "ui/previw_label.h"
#include "ui/t_aqs_msg_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

void data_detail_widget::leave_record(const std::function<void()>& proceed)
{
    if (!has_unsaved_edits()) {
        proceed();
        return;
    }
    auto* box = new t_aqs_msg_box(this, tr("Prompt"),
                                  tr("Save changes to %1?").arg(QString::fromStdWString(record_.data_name)),
                                  msg_icon_question, k_msg_save_discard_cancel);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &t_aqs_msg_box::msg_ok, this, [this, proceed] {
        if (save_edits())
            proceed();
    });
    connect(box, &t_aqs_msg_box::msg_discard, this, [proceed] { proceed(); });
    box->show();
}

void data_detail_widget::on_previous_next_clicked()
{
    step_record(sender() == previous_btn_ ? -1 : 1);
}

void data_detail_widget::step_record(int step)
{
    const int target = index_ + step;
    if (target < 0 || target >= int(records_->size()))
        return;
    leave_record([this, target] { switch_to(target); });
}

void data_detail_widget::switch_to(int target)
{
    const bool next = target > index_;
    log_printf("switch_data %d %d", target, next ? 1 : 0);
    stop_listening();
    index_ = target;
    record_ = records_->at(std::size_t(index_));
    box_family_ = record_.device_family;
    frame_index_ = record_.dd_start_frame_idx;
    load_record_files(record_);
    // The previous recording's pictures must not pass for this one's while
    // the processor works on the new request.
    picture_->clear_pictures();
    picture_->set_strip_visible(record_.data_type == 0);
    show_record();
    log_printf("switch_data data_detail_handle_add");
    queue_request(frame_index_);
    switch_timer_->start();
}

void data_detail_widget::keyPressEvent(QKeyEvent* event)
{
    // Only keys the focused editor left alone arrive here: the arrows in a
    // text field still move its cursor, Page Up / Down in a number box
    // still step it.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_PageUp:
            step_record(-1);
            return;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
            step_record(1);
            return;
        default:
            break;
        }
    }
    t_aqs_widget::keyPressEvent(event);
}

void data_detail_widget::closeEvent(QCloseEvent* event)
{
    if (close_confirmed_ || !has_unsaved_edits()) {
        event->accept();
        return;
    }
    event->ignore();
    // The answer may come while this close is still being handled (a
    // close inside it would be ignored), so the window closes afterwards.
    leave_record([this] {
        close_confirmed_ = true;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
}
