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
struct deletion_subject {
    QString data_set;
    int count = 0;
    bool whole = false;
    bool with_files = false;
};
// The box, not yet shown; the caller connects its answers.
t_aqs_msg_box* make_deletion_question(QWidget* owner, const deletion_subject& subject);
