/*
 * Paints a spectrogram image that arrives ready-made, with axes, a cursor line and a colour bar.
 * The setters only store the image, its ranges, the level span and the cursor time and then ask
 * for a repaint; paintEvent derives all positions from those values and the current widget size.
 * Image and levels come through separate calls, so the bar shows no numbers until set_levels has
 * run. Each position formula divides by a range that is checked first or by a constant.
 */
#include "ui/colormap_label.h"

#include "analysis/axis_ticks.h"
#include "analysis/number_format.h"
#include "analysis/spectrogram.h"
#include "core/log.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

namespace {

// Plot rectangle margins in pixels.
constexpr int k_left = 65;
constexpr int k_top = 12;
// Right of the plot: a gap, the colour bar and its labels.
constexpr int k_bar_gap = 8;
constexpr int k_bar_width = 10;
constexpr int k_bar_labels = 46;
// 8 + 10 + 46 = 64 px, so a widget 629 px wide leaves 629 - 65 - 64 = 500 px of plot.
constexpr int k_right = k_bar_gap + k_bar_width + k_bar_labels;
constexpr int k_bottom = 42;
// Text placement unit in pixels.
constexpr int k_unit = 10;
constexpr int k_ticks = 5;

} // namespace

colormap_label::colormap_label(QWidget* parent, double freq_top, double freq_bottom)
    : QWidget(parent), f0_(freq_bottom), f1_(freq_top)
{
    setStyleSheet(QStringLiteral("QWidget{background: white;border: 2px solid #999999;}"));
}

colormap_label::~colormap_label()
{
    log_printf("colormap_label::~colormap_label");
}

// The stored ranges, levels and cursor time survive; only the flag drops the bar's numbers, while
// its colours are still drawn.
void colormap_label::clear_image()
{
    image_ = QImage();
    has_levels_ = false;
    setToolTip(QString());
    update();
}

void colormap_label::set_levels(double low_db, double high_db, bool above_floor)
{
    low_db_ = low_db;
    high_db_ = high_db;
    above_floor_ = above_floor;
    has_levels_ = true;
    setToolTip(above_floor ? tr("Colour scale: 0 to %1 dB above the noise floor").arg(format_number(high_db, 0))
                           : tr("Colour scale: %1 to %2 dB").arg(format_number(low_db, 1), format_number(high_db, 1)));
    update();
}

void colormap_label::draw_colour_bar(QPainter& painter, const QRect& plot)
{
    const QRect bar(plot.right() + 1 + k_bar_gap, plot.top(), k_bar_width, plot.height());
    // The colour map from its lowest entry at the bottom to its highest.
    const unsigned char* map = stft_colormap();
    for (int y = 0; y < bar.height(); ++y) {
        // Row 0 gets entry 255 and the last row entry 0: with 101 rows, row 50 gives 50 * 255 /
        // 100 = 127. A bar one pixel high would divide by zero, hence the fixed 255.
        const int index = bar.height() > 1 ? (bar.height() - 1 - y) * 255 / (bar.height() - 1) : 255;
        painter.setPen(QColor(map[3 * index], map[3 * index + 1], map[3 * index + 2]));
        painter.drawLine(bar.left(), bar.top() + y, bar.right(), bar.top() + y);
    }
    painter.setPen(QColor(204, 204, 204));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
    // Written as a negated comparison so that NaN levels stop here as well as equal ones, which
    // would make the tick formula divide by zero.
    if (!has_levels_ || !(high_db_ > low_db_))
        return;
    painter.setPen(Qt::black);
    const axis_ticks ticks = nice_ticks(low_db_, high_db_, 5);
    // Clear of the tick marks, so that a mark never reads as a minus sign.
    const int label_left = bar.right() + 8;
    for (double value : ticks.values) {
        // Scaled by height - 1, so that low_db_ falls on the bar's bottom row and high_db_ on its
        // top row. From -20 to 60 dB on 201 rows, 20 dB lies 40 / 80 * 200 = 100 px above the
        // bottom.
        const int y = bar.bottom() - int(std::lround((value - low_db_) / (high_db_ - low_db_) * (bar.height() - 1)));
        painter.drawLine(bar.right() + 1, y, bar.right() + 3, y);
        painter.drawText(QRect(label_left, y - k_unit, width() - label_left, 2 * k_unit),
                         Qt::AlignLeft | Qt::AlignVCenter, format_number(value, ticks.decimals));
    }
    // The unit below the labels, clear of the time axis's last label.
    painter.drawText(QRect(label_left, bar.bottom() + 6, width() - label_left, 2 * k_unit),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("dB"));
}

void colormap_label::update_stft(QImage image, int, int, double t0, double t1, double f0, double f1)
{
    // The processor's buffer is reused by its next request: keep a deep copy.
    image_ = image.copy();
    t0_ = t0;
    t1_ = t1;
    f0_ = f0;
    f1_ = f1;
    update();
}

void colormap_label::set_cursor_time(double seconds)
{
    cursor_ = seconds;
    update();
}

// With a 500 px plot and an axis from 0 to 2 s, 0.5 s gives 65 + 125 = 190. A drawn line is never
// left of k_left, so -1 cannot be taken for a position.
int colormap_label::cursor_x() const
{
    const int plot_w = width() - (k_left + k_right);
    if (!std::isfinite(cursor_) || !(t1_ > t0_) || cursor_ < t0_ || cursor_ > t1_ || plot_w <= 0)
        return -1;
    return k_left + int(std::lround((cursor_ - t0_) / (t1_ - t0_) * plot_w));
}

void colormap_label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // A QWidget subclass with its own paintEvent gets its style sheet's background and border only
    // if it draws PE_Widget itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);

    const int plot_w = width() - (k_left + k_right);
    const int plot_h = height() - (k_top + k_bottom);
    if (plot_w <= 0 || plot_h <= 0)
        return;
    const QRect plot(k_left, k_top, plot_w, plot_h);

    // The image goes first, so that frame and cursor line stay visible on top of it.
    if (!image_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(plot), image_);
    }

    const QPen grid_pen(QColor(204, 204, 204));
    const QPen text_pen(Qt::black);
    painter.setPen(grid_pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    if (const int x = cursor_x(); x >= 0) {
        // White stands out on every colour of the map, red would not.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawLine(x, k_top, x, k_top + plot_h);
        painter.setPen(grid_pen);
    }

    const int bottom = k_top + plot_h;
    // Dividing by k_ticks - 1 puts the first and last tick on the plot's edges. From 0 to 96000 Hz
    // the labels read 96k, 72k, 48k, 24k and 0k from the top.
    for (int i = 0; i < k_ticks; ++i) {
        const int x = k_left + int(std::lround(double(i) * plot_w / (k_ticks - 1)));
        const int y = k_top + int(std::lround(double(i) * plot_h / (k_ticks - 1)));
        painter.setPen(grid_pen);
        painter.drawLine(x, bottom, x, bottom + 5);
        painter.drawLine(k_left - 5, y, k_left, y);

        painter.setPen(text_pen);
        const double t = t0_ + i * (t1_ - t0_) / (k_ticks - 1);
        painter.drawText(QRect(x - 4 * k_unit, bottom + 6, 8 * k_unit, 2 * k_unit),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(t, 'f', 2));
        // Frequency labels run bottom to top: tick i from the top carries
        // the value of step (4 - i).
        const double f = (f0_ + (k_ticks - 1 - i) * (f1_ - f0_) / (k_ticks - 1)) / 1000.0;
        painter.drawText(QRect(0, y - k_unit, k_left - 7, 2 * k_unit), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(f, 'f', 0) + QLatin1Char('k'));
    }

    draw_colour_bar(painter, plot);
    // draw_colour_bar changes the pen and may return with the grey one still set.
    painter.setPen(text_pen);
    painter.drawText(QRect(k_left, height() - 2 * k_unit - 2, plot_w, 2 * k_unit), Qt::AlignHCenter | Qt::AlignBottom,
                     tr("Time (sec)"));
    painter.save();
    // The origin moves to the middle of the plot's height before the turn, so a rectangle centred
    // on it runs upwards along the axis.
    painter.translate(k_unit + 2, k_top + plot_h / 2.0);
    painter.rotate(-90);
    painter.drawText(QRectF(-plot_h / 2.0, -k_unit, plot_h, 2 * k_unit), Qt::AlignCenter, tr("Frequency (Hz)"));
    painter.restore();
}
