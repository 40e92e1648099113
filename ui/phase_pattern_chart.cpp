/*
 * Shows one recording's pulses over the mains phase in two ways and lets two buttons choose
 * between them. set_density() keeps the counts and turns them into an image once; repaints then
 * scale that image instead of working through the cells. A click goes through show_density() to
 * apply_mode(), which sets the amplitude range and the margins, and the repaint it asks for ends
 * in drawForeground(). That method reads density_shown_ to decide whether the density and its key
 * are painted over the plot.
 */
#include "ui/phase_pattern_chart.h"

#include "analysis/density_picture.h"

#include <QButtonGroup>
#include <QChart>
#include <QPainter>
#include <QToolButton>
#include <QValueAxis>

#include <algorithm>

using namespace QtCharts;

namespace {

// Room around the plot: the switch above it, the colour key right of it.
constexpr int k_switch_margin = 24;
// Serves both as the chart's right margin and as the width given to paint_density_key(), so the
// key fits the room kept for it.
constexpr int k_key_margin = 66;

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
    // Connected to clicked, which setChecked() does not emit, so show_density() can set the
    // buttons without calling itself again.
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
    // Qt refuses to uncheck the checked button of an exclusive group. For on == false this call
    // therefore changes nothing, and checking the scatter button on the next line clears this one.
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
    // The top margin stays in both modes because the switch and the mains text sit there; the
    // right one is needed for the colour key alone.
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
    // The buttons are laid out from the right edge and overlap by one pixel, so their borders fall
    // together. With width 400 and hints 60 and 50 wide, scatter starts at 344 and density at 285,
    // ending on pixel 344.
    const QSize a = density_button_->sizeHint(), b = scatter_button_->sizeHint();
    const int height = std::max(a.height(), b.height());
    const int right = width() - 6;
    scatter_button_->setGeometry(right - b.width(), 3, b.width(), height);
    density_button_->setGeometry(right - b.width() - a.width() + 1, 3, a.width(), height);
}

void phase_pattern_chart::drawForeground(QPainter* painter, const QRectF& rect)
{
    // In density mode the call skips detail_chart's own foreground and goes straight to its base.
    if (density_shown_)
        QChartView::drawForeground(painter, rect);
    else
        detail_chart::drawForeground(painter, rect);
    // plotArea() is in chart coordinates while the foreground is painted in scene coordinates. An
    // empty area returns before save(), so the painter's state stack stays balanced.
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
    density_style style;
    style.font = small_font();
    paint_density(*painter, area, image_, style);
    paint_density_key(*painter, area, k_key_margin, density_.peak_count(), tr("pulses"), style);
    painter->restore();
}
