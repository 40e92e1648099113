// Small helpers of the GUI tests: finding children by object name, running
// deferred deletes, clearing the message-box seam around a test, and keeping
// screenshots.
#pragma once

#include "ui/t_aqs_msg_box.h"

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

class QImage;
class QWidget;

template <typename T>
T* child(QObject* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// Runs the pending deleteLater() calls, as the event loop would.
void run_deferred_deletes();

// Saves an image a test drew as `name`.png in `folder` (the test's temporary
// one) and copies it to <build>/screenshots for looking at.
void keep_screenshot(const QImage& image, const QString& folder, const QString& name);

// Leaves no armed answer behind, whatever a test did.
class seam_guard {
public:
    seam_guard() { t_aqs_msg_box::set_next_answer(msg_answer::none); }
    ~seam_guard() { t_aqs_msg_box::set_next_answer(msg_answer::none); }
};
