// Driving the main window in the GUI tests: a fixture owning the window on
// the test home at 1600x900, opening a data set by clicking it in the
// panel, reading and checking the preview items, the paging gestures and
// finding the forms the window has shown.
#pragma once

#include "tests/ui/window_fixture.h"

#include <QObject>
#include <memory>
#include <string>
#include <vector>

class TAqsViewer;

// A test that owns one main window at a time, destroyed before the home.
class main_window_fixture : public window_test {
protected:
    ~main_window_fixture() override;
    void TearDown() override;
    // A window on the test home at 1600x900 in place of the last one; the
    // log is opened again, since the last window closed it.
    TAqsViewer* open();

    std::unique_ptr<TAqsViewer> window;
};

// A window on the test home, shown at 1600x900, with the page of the data
// set it opened by itself (the one open at the last exit) built. Destroyed
// by the caller.
TAqsViewer* open_window();
// Opens the data set of that name as a click on the panel would, and waits
// for the page to be built.
bool open_data_set(TAqsViewer* w, const std::wstring& name);
// The names on the preview items of the visible page, in list order. A
// recording's name is its dir name (recording_plan_for names them so).
std::vector<std::wstring> visible_names(TAqsViewer* w);
// Checks the preview item of `row` as a click on its box would.
void check_item(TAqsViewer* w, int row);
// The folder (and name) of recording i of add_data_set: "rec_0007".
std::wstring rec(int i);
// One wheel notch on the preview list: up (toward the top) or down,
// `after_ms` after the last one by the event's time stamp (the default is a
// slow hand: every notch a gesture of its own), of `delta` eighths of a
// degree (a high-resolution wheel sends parts of 120).
void wheel_notch(TAqsViewer* w, bool up, unsigned long after_ms = 1000, int delta = 120);
// Moves the preview list's scroll bar to its top or bottom.
void scroll_to_edge(TAqsViewer* w, bool bottom);
// Runs the event loop until the window's page is built and its pictures
// have arrived.
bool wait_for_page(TAqsViewer* w);
// Chooses the order of that text in the sort box, as the user would, and
// waits for the page listed in it.
void choose_sort(TAqsViewer* w, const char* text);

// The shown form or dialog of class T among the window's children (closed
// ones linger until their deferred deletion), or null.
template <typename T>
T* shown_form(const QObject* w)
{
    for (T* form : w->findChildren<T*>())
        if (form->isVisible())
            return form;
    return nullptr;
}
