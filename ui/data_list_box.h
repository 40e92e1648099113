// The warning boxes of the data-set panel and its rename form (one Confirm
// button), and the questions asked before data sets or recordings are
// deleted or removed (Confirm and Cancel). Window-modal over `owner`'s
// window, deleted on close. GUI thread only.
#pragma once

#include <QString>

class QWidget;
class t_aqs_msg_box;

void show_data_list_warning(QWidget* owner, const QString& title, const QString& text);

// What a deletion question names: the data set (or search result) and how
// many of its recordings go; `whole` when the data set itself goes.
// `folder` is the data set's folder, empty when the recordings come from
// several data sets: a Delete question names it and says that what else
// is in it stays.
struct deletion_subject {
    QString data_set;
    QString folder;
    int count = 0;
    bool whole = false;
    bool with_files = false;
};
// The box, not yet shown; the caller connects its answers.
t_aqs_msg_box* make_deletion_question(QWidget* owner, const deletion_subject& subject);

// The end of a deletion of `subject`: a warning with `text` when it
// failed, a notice when it went through and `text` tells what stayed
// (folders kept for what else is in them), nothing otherwise. Shown at
// once, window-modal, with the object name "deletion_finish_box".
void show_deletion_finish(QWidget* owner, const deletion_subject& subject, bool success, const QString& text);
