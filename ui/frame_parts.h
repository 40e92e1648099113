// The pieces every frameless secondary window is built from: the 40-px blue
// title bar with its white title and close button, the blue push buttons and
// the shared style sheets. The builders create child widgets of `parent`
// (which owns them); GUI thread only.
#pragma once

#include <QSize>

class QLabel;
class QPushButton;
class QString;
class QWidget;

constexpr int k_title_bar_height = 40;

// Window style sheets: white, with or without the 1-px blue border.
inline constexpr char k_style_window[] = "background:white;";
inline constexpr char k_style_window_bordered[] = "background:white;border:1px solid #4778C7;";
// Title bar and title label; the borderless forms go inside bordered windows,
// whose border rule would otherwise reach every child.
inline constexpr char k_style_title_bar[] = "background:#4778C7;";
inline constexpr char k_style_title_bar_borderless[] = "background:#4778C7;border:none;";
inline constexpr char k_style_title_label[] = "QLabel{font:16px;color:white}";
inline constexpr char k_style_title_label_borderless[] = "QLabel{font:16px;color:white;border:none;}";
inline constexpr char k_style_close_button[] =
    "QPushButton{border-image:url(:/TAqsViewer/Resources/close.png) 0 0 0 0 stretch stretch;outline:none}";
inline constexpr char k_style_push_button[] =
    "QPushButton{background:rgb(30,117,217);border:1px solid #FFFFFF;color:white;}";
inline constexpr char k_style_push_button_disableable[] =
    "QPushButton{background:rgb(30,117,217);border:1px solid #FFFFFF;color:white;}"
    "QPushButton:disabled{background:rgb(112,176,239)}";

// The rounded blue progress bar of the progress dialogs and the import wizard.
inline constexpr char k_style_progress_bar[] =
    "QProgressBar{height: 28px;border-radius: 14px;text-align: center;font: 16px;color: white;"
    "background-color: qlineargradient(x1: 0, y1: 0,x2: 0, y2: 1, stop: 0 #858585, stop: 0.5 #CACACA, "
    "stop: 1.0 #858585);}"
    "QProgressBar::chunk{ background-color:rgb(71, 120, 199);border-radius: 14px;}";

// The vertical scroll bar of the preview list, also used by the device list.
inline constexpr char k_style_preview_scroll_bar[] =
    "QScrollBar{ background: white; width:12px ;margin-top:20px;margin-bottom:20px;margin-right:2px;}"
    "QScrollBar::handle:vertical{width:12px;background:#E6E6E6;min-height:40px}"
    "QScrollBar::sub-line:vertical{width:12px;height:16px;margin-right:2px;subcontrol-position:top;"
    "subcontrol-origin:margin;border-image: url(:/TAqsViewer/Resources/up0.png);}"
    "QScrollBar::add-line:vertical{width:12px;height:16px;margin-right:2px;subcontrol-position:bottom;"
    "subcontrol-origin:margin;border-image: url(:/TAqsViewer/Resources/down0.png);}";

// Dialog buttons are 88x33, toolbar buttons 118x33, form buttons 96x40.
constexpr QSize k_dialog_button_size(88, 33);
constexpr QSize k_toolbar_button_size(118, 33);
constexpr QSize k_form_button_size(96, 40);

struct title_bar_parts {
    QWidget* bar = nullptr;       // objectName "title_bar"
    QLabel* label = nullptr;      // objectName "title_label"
    QPushButton* close = nullptr; // objectName "close_btn"; null without one
};

// A bar of fixed height 40: spacing 20, the title, a stretch, the close
// button (when `with_close`), spacing 20.
title_bar_parts make_title_bar(QWidget* parent, const QString& title, const char* bar_style,
                               const char* label_style, bool with_close = true);

// The 24x24 close button, without keyboard focus.
QPushButton* make_close_button(QWidget* parent);

// A blue push button of a fixed size with the pointing-hand cursor.
QPushButton* make_push_button(QWidget* parent, const QString& text, QSize size = k_dialog_button_size,
                              const char* style = k_style_push_button_disableable);
