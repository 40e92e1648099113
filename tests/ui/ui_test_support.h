// Small helpers of the GUI tests: finding children by object name, running
// deferred deletes, clearing the message-box seam around a test, and taking
// screenshots in both languages with checks of what their pixels show.
#pragma once

#include "ui/t_aqs_msg_box.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTranslator>
#include <gtest/gtest.h>

class QImage;
class audio_player;
class QMenu;
class QWidget;
class status_bar_widget;

template <typename T>
T* child(QObject* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// Runs the pending deleteLater() calls, as the event loop would.
void run_deferred_deletes();

// Clicks the push button of that object name among `parent`'s children; the
// button must be there and enabled.
void click(QWidget* parent, const char* name);

// Makes `window` the active window, so that its shortcuts take keys.
void activate(QWidget* window);

// Runs the event loop until the player has left `preparing`; false when it
// stays there a minute.
bool prepared(audio_player* player);

// Leaves no armed answer behind, whatever a test did.
class seam_guard {
public:
    seam_guard() { t_aqs_msg_box::set_next_answer(msg_answer::none); }
    ~seam_guard() { t_aqs_msg_box::set_next_answer(msg_answer::none); }
};

// Saves an image a test drew as `name`.png in `folder` (the test's temporary
// one) and copies it to <build>/screenshots for looking at.
void keep_screenshot(const QImage& image, const QString& folder, const QString& name);

// Shows `w`, lets it lay out and paint, and keeps its picture as `name`;
// returns the picture for its pixel checks.
QImage keep_widget_screenshot(QWidget* w, const QString& folder, const QString& name);

// The languages screenshots are taken in, as the suffixes of their names:
// English, then Chinese.
inline const QString k_screenshot_languages[] = {QString(), QStringLiteral("_zh")};

// Shows the texts in the language of `suffix` (one of the above) while it
// lives: installs the Chinese translation for "_zh", nothing for English.
class shown_language {
public:
    explicit shown_language(const QString& suffix);
    ~shown_language();
    shown_language(const shown_language&) = delete;
    shown_language& operator=(const shown_language&) = delete;
    // False when the translation could not be loaded.
    bool ready() const { return ready_; }

private:
    QTranslator zh_;
    bool installed_ = false;
    bool ready_ = true;
};

// Draws in the screenshots' 9-point application font while it lives.
class screenshot_font {
public:
    screenshot_font();
    ~screenshot_font();

private:
    QFont saved_;
};

// The blue of the title bars, the navigation bar and the progress bars'
// filled part.
inline const QColor k_title_blue(0x47, 0x78, 0xC7);

// Whether each channel of `seen` is within `tolerance` of `want`'s.
bool near_colour(const QColor& seen, const QColor& want, int tolerance = 12);

// Whether `seen` is a vivid colour (one channel high, another low), as
// opposed to white, black or a grey.
bool vivid(const QColor& seen);

// Where `w` is drawn in the picture of `top`, one of its ancestors.
QRect rect_in(const QWidget* w, const QWidget* top);

// The bounds of the pixels in `area` that stand out from `ground` (a channel
// more than `difference` away): the strokes of text drawn on it. Empty when
// there are none.
QRect ink_bounds(const QImage& image, const QRect& area, const QColor& ground, int difference = 48);

// A house dialog: the blue title bar at its top left, the white body at its
// bottom left.
void expect_house_dialog(const QImage& image, const QString& name);

// The progress bar at `bar` (in the image) is filled with the house blue to
// `value` (0-1) of its width and not much further.
void expect_bar_filled_to(const QImage& image, const QRect& bar, double value);

// The status bar as drawn in the picture of `top`: its text drawn in full at
// the left, and the battery picture filled to `battery_level` segments of 4.
void expect_status_bar(const QImage& image, const status_bar_widget* bar, const QWidget* top, int battery_level);

// The open menu `menu`, drawn at `at` in the image: each entry's text drawn
// on the menu's own ground, about as wide as it is in the menu's font (a
// style sheet may draw it a little smaller).
void expect_menu_drawn(const QImage& image, const QMenu* menu, const QPoint& at);
