/*
 * Sizes windows and pictures by chained limits, where the last one applied wins.
 */
#include "ui/screen_fit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double k_picture_height_share = 0.6;
constexpr double k_picture_width_share = 0.45;
constexpr double k_detail_screen_share = 0.85;

} // namespace

QRect fit_on_screen(const QRect& available, const QSize& least, const QSize& wanted)
{
    // The least size wins: 1100 wide on a 1000 wide area stays 1100, and x falls back to the
    // area's left edge.
    const QSize size = wanted.boundedTo(available.size()).expandedTo(least);
    const int x = available.x() + std::max(0, (available.width() - size.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - size.height()) / 2);
    return QRect(QPoint(x, y), size);
}

QSize detail_window_size(const QSize& available)
{
    return k_detail_design_size.expandedTo(available * k_detail_screen_share).boundedTo(available);
}

QSize detail_picture_size(const QSize& window, double aspect)
{
    // Written as a negation so that NaN is caught too.
    if (!(aspect > 0) || !std::isfinite(aspect))
        aspect = 1.0;
    int height = int(window.height() * k_picture_height_share);
    const int widest = int(window.width() * k_picture_width_share);
    // At 1320 x 729 and aspect 2, height 437 would need 874 of the allowed 594, so it becomes 297.
    if (height * aspect > widest)
        height = int(widest / aspect);
    height = std::max(height, 0);
    return QSize(int(height * aspect), height);
}
