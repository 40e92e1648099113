// Where a window goes on a screen: at the size it wants, but never larger
// than the screen's free area (the desktop's panels left out) nor smaller
// than its layout needs, centred in that area; a window that cannot fit
// keeps its top left corner, with the title bar and its buttons, on the
// screen. Pure geometry, no widgets.
#pragma once

#include <QRect>
#include <QSize>

QRect fit_on_screen(const QRect& available, const QSize& least, const QSize& wanted);

// The detail window's design size, which it has until it is placed.
inline const QSize k_detail_design_size(1320, 729);

// The detail window's size on a screen of that free area: its design size
// 1320 x 729, or most of a larger screen, within the area.
QSize detail_window_size(const QSize& available);

// The detail window's picture (at `aspect`, width over height) in a window
// of `window` size: 0.6 of the window's height, unless that makes it wider
// than 0.45 of the window's width, which leaves the charts and the fields
// their room beside it.
QSize detail_picture_size(const QSize& window, double aspect);
