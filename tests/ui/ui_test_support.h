// Small helpers of the GUI tests: finding children by object name, running
// deferred deletes, and clearing the message-box seam around a test.
#pragma once

#include "ui/t_aqs_msg_box.h"

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

class QWidget;

template <typename T>
T* child(QObject* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// Runs the pending deleteLater() calls, as the event loop would.
void run_deferred_deletes();

// Leaves no armed answer behind, whatever a test did.
class seam_guard {
public:
    seam_guard() { t_aqs_msg_box::set_next_answer(msg_answer::none); }
    ~seam_guard() { t_aqs_msg_box::set_next_answer(msg_answer::none); }
};
