/*
 * Shows a criticality score as a number and a filled bar. Two members decide everything: known_
 * tells whether a result was set, and the result's assessable flag whether its score counts; only
 * with both is a score drawn. set_criticality and clear change them together and renew tool tip
 * and accessible name.
 */
#include "ui/criticality_bar.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int k_number_width = 34;
constexpr int k_bar_height = 12;

// Looks the colour up by score, so text, tracks and fill share criticality_band_of as their
// source.
QColor band_colour(int score, int alpha = 255)
{
    QColor colour(QRgb(criticality_band_of(score).rgb));
    colour.setAlpha(alpha);
    return colour;
}

} // namespace

criticality_bar::criticality_bar(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(24);
    clear();
}

void criticality_bar::set_criticality(const discharge_criticality& criticality)
{
    // Both members are set before description() reads them.
    criticality_ = criticality;
    known_ = true;
    setToolTip(description());
    setAccessibleName(description());
    update();
}

void criticality_bar::clear()
{
    criticality_ = discharge_criticality();
    known_ = false;
    setToolTip(QString());
    setAccessibleName(QString());
    update();
}

QString criticality_bar::number_text() const
{
    return known_ && criticality_.assessable ? QString::number(criticality_.score) : QStringLiteral("\u2014");
}

QString criticality_bar::description() const
{
    if (!known_)
        return QString();
    if (!criticality_.assessable)
        return QString::fromStdWString(not_assessable_text());
    return tr("%1 of 100 \u2014 %2")
        .arg(criticality_.score)
        .arg(QString::fromStdWString(criticality_word(criticality_.score)));
}

QSize criticality_bar::sizeHint() const
{
    return QSize(150, 28);
}

void criticality_bar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    const bool scored = known_ && criticality_.assessable;
    painter.setPen(scored ? band_colour(criticality_.score).darker(115) : QColor(0x66, 0x66, 0x66));
    painter.drawText(QRect(0, 0, k_number_width, height()), Qt::AlignLeft | Qt::AlignVCenter, number_text());

    // The three bands as faint tracks, so that the fill reads against the
    // thresholds at 40 and 70.
    const QRectF track(k_number_width + 2, (height() - k_bar_height) / 2.0, width() - k_number_width - 4,
                       k_bar_height);
    const auto x_of = [&](int score) { return track.left() + track.width() * score / 100.0; };
    painter.setPen(Qt::NoPen);
    // Four edges for three bands. Each track takes its start value's colour, so the edges must
    // agree with criticality_band_of.
    const int starts[] = {0, 40, 70, 100};
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRectF(x_of(starts[i]), track.top(), x_of(starts[i + 1]) - x_of(starts[i]), track.height()),
                         band_colour(starts[i], 55));
    if (scored) {
        // Clamped so that the fill stays within the track; the number is drawn as given.
        const int score = std::clamp(criticality_.score, 0, 100);
        painter.fillRect(QRectF(track.left(), track.top(), x_of(score) - track.left(), track.height()),
                         band_colour(score));
    }
    painter.setPen(QPen(QColor(0x99, 0x99, 0x99), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(track);
}
