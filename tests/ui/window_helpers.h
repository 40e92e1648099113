// Driving the main window in the GUI tests: open it on the test home at
// 1600x900, open a data set by clicking it in the panel, read and check the
// preview items, and send the paging gestures.
#pragma once

#include <string>
#include <vector>

class TAqsViewer;

// A window on the test home, shown at 1600x900. Destroyed by the caller.
TAqsViewer* open_window();
// Opens the data set of that name as a click on the panel would, and waits
// for the page to be built.
bool open_data_set(TAqsViewer* w, const std::wstring& name);
// The names on the preview items of the visible page, in list order. A
// recording's name is its dir name (recording_spec names them so).
std::vector<std::wstring> visible_names(TAqsViewer* w);
// Checks the preview item of `row` as a click on its box would.
void check_item(TAqsViewer* w, int row);
// One wheel notch on the preview list: up (toward the top) or down.
void wheel_notch(TAqsViewer* w, bool up);
// Moves the preview list's scroll bar to its top or bottom.
void scroll_to_edge(TAqsViewer* w, bool bottom);
// Runs the event loop until the window's page is built.
bool wait_for_page(TAqsViewer* w);
