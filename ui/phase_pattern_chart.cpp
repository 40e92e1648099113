#include "ui/phase_pattern_chart.h"

#include <QButtonGroup>
#include <QChart>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

// Room around the plot: the switch above it, the colour key right of it.
constexpr int k_switch_margin = 24;
constexpr int k_key_margin = 66;
constexpr int k_key_width = 10;

constexpr char k_style_switch[] =
    "QToolButton{font:11px;border:1px solid #999999;background:white;color:#333333;padding:1px 6px;}"
    "QToolButton:checked{background:rgb(30,117,217);border-color:rgb(30,117,217);color:white;}";

QFont small_font()
{
    QFont font;
    font.setPixelSize(10);
    return font;
}

} // namespace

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
    const double x = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
    int out[3];
    for (int ch = 0; ch < 3; ++ch) {
        double v = c[6][ch];
        for (int k = 5; k >= 0; --k)
            v = v * x + c[k][ch];
        out[ch] = std::clamp(int(std::lround(v * 255.0)), 0, 255);
    }
    return qRgb(out[0], out[1], out[2]);
}

double density_scale_position(std::uint32_t count, std::uint32_t peak)
{
    if (peak == 0)
        return 0.0;
    return std::log1p(double(count)) / std::log1p(double(peak));
}

QImage density_image(const prpd_density& d)
{
    if (d.bins <= 0 || d.rows <= 0 || d.counts.size() != std::size_t(d.bins) * std::size_t(d.rows))
        return QImage();
    QImage image(d.bins, d.rows, QImage::Format_RGB32);
    const std::uint32_t peak = d.peak_count();
    // One colour per distinct count is enough: most cells share a few.
    QRgb lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = viridis_rgb(i / 255.0);
    for (int row = 0; row < d.rows; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(d.rows - 1 - row));
        for (int bin = 0; bin < d.bins; ++bin)
            line[bin] = lut[int(std::lround(255.0 * density_scale_position(d.at(row, bin), peak)))];
    }
    return image;
}

phase_pattern_chart::phase_pattern_chart(QWidget* parent) : detail_chart(parent, scatter_chart, false)
{
    density_button_ = new QToolButton(this);
    density_button_->setObjectName(QStringLiteral("prpd_density_button"));
    density_button_->setText(tr("Density"));
    scatter_button_ = new QToolButton(this);
    scatter_button_->setObjectName(QStringLiteral("prpd_scatter_button"));
    scatter_button_->setText(tr("Scatter"));
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QToolButton* b : {density_button_, scatter_button_}) {
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QString::fromLatin1(k_style_switch));
        group->addButton(b);
    }
    density_button_->setChecked(true);
    connect(density_button_, &QToolButton::clicked, this, [this] { show_density(true); });
    connect(scatter_button_, &QToolButton::clicked, this, [this] { show_density(false); });
}

void phase_pattern_chart::set_density(const prpd_density& density)
{
    density_ = density;
    image_ = density_image(density_);
    viewport()->update();
}

void phase_pattern_chart::show_density(bool on)
{
    density_shown_ = on;
    density_button_->setChecked(on);
    scatter_button_->setChecked(!on);
    apply_mode();
}

void phase_pattern_chart::apply_mode()
{
    // The scatter's amplitudes reach 1 with room above; the density's rows
    // fill the plot.
    if (y_axis())
        set_ranges(0, 360, 0, density_shown_ ? 1.0 : 1.05);
    chart()->setMargins(QMargins(0, k_switch_margin, density_shown_ ? k_key_margin : 0, 0));
    viewport()->update();
}

void phase_pattern_chart::resizeEvent(QResizeEvent* event)
{
    detail_chart::resizeEvent(event);
    place_switch();
}

void phase_pattern_chart::place_switch()
{
    const QSize a = density_button_->sizeHint(), b = scatter_button_->sizeHint();
    const int height = std::max(a.height(), b.height());
    const int right = width() - 6;
    scatter_button_->setGeometry(right - b.width(), 3, b.width(), height);
    density_button_->setGeometry(right - b.width() - a.width() + 1, 3, a.width(), height);
}

void phase_pattern_chart::drawForeground(QPainter* painter, const QRectF& rect)
{
    if (density_shown_)
        QChartView::drawForeground(painter, rect);
    else
        detail_chart::drawForeground(painter, rect);
    const QRectF area = chart()->mapRectToScene(chart()->plotArea());
    if (area.isEmpty())
        return;
    painter->save();
    // Both pictures are folded on this frequency (known once a result came).
    painter->setFont(small_font());
    painter->setPen(QColor(0x33, 0x33, 0x33));
    if (density_.bins > 0)
        painter->drawText(QRectF(area.left() + 4, 0, area.width(), k_switch_margin),
                          Qt::AlignLeft | Qt::AlignVCenter, tr("Mains %1 Hz").arg(density_.mains_hz));
    if (!density_shown_) {
        painter->restore();
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (image_.isNull())
        painter->fillRect(area, QColor(viridis_rgb(0.0)));
    else
        painter->drawImage(area, image_);

    // The mains voltage over one cycle, faint: where the clusters sit
    // against its rising and falling quarters is what tells the kinds apart.
    QPainterPath sine;
    const int steps = 180;
    for (int i = 0; i <= steps; ++i) {
        const double phase = 2.0 * M_PI * i / steps;
        const QPointF p(area.left() + area.width() * i / steps,
                        area.center().y() - 0.42 * area.height() * std::sin(phase));
        if (i == 0)
            sine.moveTo(p);
        else
            sine.lineTo(p);
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QColor(255, 255, 255, 110), 1.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(sine);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawRect(area);

    draw_key(painter, area);
    painter->restore();
}

void phase_pattern_chart::draw_key(QPainter* painter, const QRectF& area)
{
    const QRectF bar(area.right() + 8, area.top(), k_key_width, area.height());
    QImage ramp(1, 256, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        ramp.setPixel(0, 255 - i, viridis_rgb(i / 255.0));
    painter->drawImage(bar, ramp);
    painter->setPen(QPen(QColor(0x66, 0x66, 0x66), 1));
    painter->drawRect(bar);

    // Ticks at 0, the decades up to the highest count, and the highest
    // count itself where it does not crowd the last decade.
    const std::uint32_t peak = density_.peak_count();
    std::vector<std::uint32_t> ticks{0};
    for (std::uint64_t v = 1; v <= peak; v *= 10)
        ticks.push_back(std::uint32_t(v));
    const auto y_of = [&](std::uint32_t v) { return bar.bottom() - density_scale_position(v, peak) * bar.height(); };
    if (peak > 0 && ticks.back() != peak && y_of(ticks.back()) - y_of(peak) >= 12)
        ticks.push_back(peak);
    const QFontMetrics metrics(small_font());
    painter->setPen(QColor(0x33, 0x33, 0x33));
    for (std::uint32_t v : ticks) {
        const double y = peak == 0 ? bar.bottom() : y_of(v);
        painter->drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 3, y));
        painter->drawText(QRectF(bar.right() + 5, y - 7, 40, 14), Qt::AlignLeft | Qt::AlignVCenter,
                          QString::number(v));
    }
    // The key's name, along its right edge.
    painter->save();
    painter->translate(area.right() + k_key_margin - 4, bar.center().y());
    painter->rotate(-90);
    const QString name = tr("pulses");
    painter->drawText(QRectF(-bar.height() / 2, -metrics.height(), bar.height(), metrics.height()),
                      Qt::AlignCenter, name);
    painter->restore();
}
