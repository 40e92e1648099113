/*
 * Turns a grid of pulse counts into a viridis picture and draws it with its colour key. Cells,
 * ramp and tick marks share one logarithmic scale, density_scale_position, so a colour in the plot
 * can be read off the key at the same height. A caller builds the image once and hands it to the
 * painting function; the key needs only the peak count, which must be the one the image was scaled
 * with. Both painting functions save and restore the painter's state.
 */
#include "analysis/density_picture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

QRgb viridis_rgb(double t)
{
    // A degree-6 polynomial fitted to the published viridis table, within
    // about 1/255 of it in each channel.
    static const double c[7][3] = {{0.2777273272234177, 0.005407344544966578, 0.3340998053353061},
                                   {0.1050930431085774, 1.404613529898575, 1.384590162594685},
                                   {-0.3308618287255563, 0.214847559468213, 0.09509516302823659},
                                   {-4.634230498983486, -5.799100973351585, -19.33244095627987},
                                   {6.228269936347081, 14.17993336680509, 56.69055260068105},
                                   {4.776384997670288, -13.74514537774601, -65.35303263337234},
                                   {-5.435455855934631, 4.645852612178535, 26.3124352495832}};
    // NaN and both infinities become 0, so even positive infinity gives the dark end; finite
    // values are clamped.
    const double x = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
    int out[3];
    for (int ch = 0; ch < 3; ++ch) {
        // Horner's scheme, from the highest coefficient down. The fit can stray slightly outside 0
        // … 1, hence the clamp after rounding.
        double v = c[6][ch];
        for (int k = 5; k >= 0; --k)
            v = v * x + c[k][ch];
        out[ch] = std::clamp(int(std::lround(v * 255.0)), 0, 255);
    }
    return qRgb(out[0], out[1], out[2]);
}

double density_scale_position(std::uint32_t count, std::uint32_t peak)
{
    // Without this an empty pattern would divide 0 by 0. With a peak of 999, a count of 9 gives
    // log 10 / log 1000 = 1/3.
    if (peak == 0)
        return 0.0;
    return std::log1p(double(count)) / std::log1p(double(peak));
}

QImage density_image(const prpd_density& d)
{
    // The product is formed in size_t so that large dimensions do not overflow int.
    if (d.bins <= 0 || d.rows <= 0 || d.counts.size() != std::size_t(d.bins) * std::size_t(d.rows))
        return QImage();
    QImage image(d.bins, d.rows, QImage::Format_RGB32);
    const std::uint32_t peak = d.peak_count();
    // One colour per distinct count is enough: most cells share a few.
    QRgb lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = viridis_rgb(i / 255.0);
    for (int row = 0; row < d.rows; ++row) {
        // Image rows run from the top, so row 0 goes to the last scan line. RGB32 stores one QRgb
        // per pixel, which permits the cast.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(d.rows - 1 - row));
        // The table index stays within 0 … 255 because no count exceeds the peak; a position of
        // 1/3 picks entry 85.
        for (int bin = 0; bin < d.bins; ++bin)
            line[bin] = lut[int(std::lround(255.0 * density_scale_position(d.at(row, bin), peak)))];
    }
    return image;
}

std::vector<std::uint32_t> density_key_ticks(std::uint32_t peak, double bar_height, double min_gap)
{
    std::vector<std::uint32_t> ticks{0};
    // The counter is 64 bits wide because the step after 1,000,000,000 would wrap in 32 bits and
    // could stay below a large peak.
    for (std::uint64_t v = 1; v <= peak; v *= 10)
        ticks.push_back(std::uint32_t(v));
    const auto y_of = [&](std::uint32_t v) { return density_scale_position(v, peak) * bar_height; };
    // For a peak of 250 on a bar 200 long, 100 sits at about 167 and 250 at 200, so 250 is added
    // if min_gap is at most about 33.
    if (peak > 0 && ticks.back() != peak && y_of(peak) - y_of(ticks.back()) >= min_gap)
        ticks.push_back(peak);
    return ticks;
}

namespace {

// The key's parts, in units of the style: the gap between plot and ramp,
// the ramp's width, the tick's length and the gap before a number.
constexpr double k_key_gap = 8;
constexpr double k_key_width = 10;
// Shorter than k_number_gap, so a tick ends before its number starts.
constexpr double k_tick = 3;
constexpr double k_number_gap = 5;
constexpr double k_name_gap = 4;

} // namespace

void paint_density(QPainter& painter, const QRectF& area, const QImage& image, const density_style& style)
{
    painter.save();
    // Smoothing would blend neighbouring cells into colours that stand for no count.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (image.isNull())
        painter.fillRect(area, QColor(viridis_rgb(0.0)));
    else
        painter.drawImage(area, image);

    // The mains voltage over one cycle, faint: where the clusters sit
    // against its rising and falling quarters is what tells the kinds apart.
    QPainterPath sine;
    const int steps = 180;
    for (int i = 0; i <= steps; ++i) {
        const double phase = 2.0 * M_PI * i / steps;
        // Painter y grows downwards, so the sine is subtracted to make its positive half rise. The
        // factor 0.42 leaves 8 % of the height free above and below.
        const QPointF p(area.left() + area.width() * i / steps,
                        area.center().y() - 0.42 * area.height() * std::sin(phase));
        if (i == 0)
            sine.moveTo(p);
        else
            sine.lineTo(p);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(255, 255, 255, 110), 1.5 * style.unit));
    // Without a brush neither the curve nor the frame's rectangle is filled, which would hide the
    // cells.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(sine);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, style.unit));
    painter.drawRect(area);
    painter.restore();
}

void paint_density_key(QPainter& painter, const QRectF& area, double room, std::uint32_t peak, const QString& name,
                       const density_style& style)
{
    const double u = style.unit;
    painter.save();
    painter.setFont(style.font);
    // The bar takes the plot's top and height.
    const QRectF bar(area.right() + k_key_gap * u, area.top(), k_key_width * u, area.height());
    QImage ramp(1, 256, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        ramp.setPixel(0, 255 - i, viridis_rgb(i / 255.0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(bar, ramp);
    painter.setPen(QPen(QColor(0x66, 0x66, 0x66), u));
    painter.drawRect(bar);

    // Measured for the painter's device, so the text height fits its resolution.
    const QFontMetricsF metrics(style.font, painter.device());
    const double text_height = metrics.height();
    painter.setPen(QPen(QColor(0x33, 0x33, 0x33), u));
    for (std::uint32_t v : density_key_ticks(peak, bar.height(), text_height)) {
        const double y = bar.bottom() - density_scale_position(v, peak) * bar.height();
        painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + k_tick * u, y));
        painter.drawText(QRectF(bar.right() + k_number_gap * u, y - text_height / 2, room, text_height),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::number(v));
    }
    // The key's name, along the room's right edge.
    painter.translate(area.right() + room - k_name_gap * u, bar.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-bar.height() / 2, -text_height, bar.height(), text_height), Qt::AlignCenter, name);
    painter.restore();
}

double density_key_room(std::uint32_t peak, const density_style& style)
{
    const QFontMetricsF metrics(style.font);
    // Mirrors the layout of paint_density_key: one k_name_gap separates numbers and name, the
    // other lies right of the name. The peak stands in for the widest number, with 1 as the least
    // so that a digit always fits.
    return (k_key_gap + k_key_width + k_number_gap) * style.unit +
           metrics.horizontalAdvance(QString::number(std::max<std::uint32_t>(peak, 1))) +
           2 * k_name_gap * style.unit + metrics.height();
}
