// The warning boxes of the data-set panel and its rename form: one
// Confirm button, window-modal over `owner`'s window, deleted on close.
// GUI thread only.
#pragma once

class QString;
class QWidget;

void show_data_list_warning(QWidget* owner, const QString& title, const QString& text);
