// Pieces shared by the forms (settings, report, rename, the detail window's
// editors): the combo box in its house look (with its drop-down list), the
// button row at their foot and the warning box the forms open over
// themselves. GUI thread only.
#pragma once

#include <QString>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

inline constexpr char k_style_combo[] =
    "QComboBox{font-size: 16px;border-radius:4px;border: 2px solid #999999;height:30px;padding-left:4px;}"
    "QComboBox::drop-down{background-color:transparent;width:30px}"
    "QComboBox::down-arrow{image: url(:/TAqsViewer/Resources/test_purpose_up.png);width:16px;height:16px;}";
inline constexpr char k_style_combo_list[] =
    "QListView{font-size: 16px;height:16px}QListView::item:selected{border:none;background:#4778C7;}";

// A combo box of `parent` in the house look, its drop-down a list view.
QComboBox* make_form_combo(QWidget* parent);

// A window-modal box over `form` with the warning icon and Confirm only;
// the caller passes the translated title ("Warning" or "Prompt").
void show_form_warning(QWidget* form, const QString& title, const QString& text);

// The button row at the foot of a form: Confirm, then Cancel when given,
// aligned right with `right_margin` pixels after the last; names them
// "ok_btn" and "cancel_btn" for the tests. Enter on the form presses
// Confirm and Escape Cancel (without one, the title bar's close button).
// `ok` must already belong to its form.
QHBoxLayout* make_form_button_row(QPushButton* ok, QPushButton* cancel, int right_margin = 36);
