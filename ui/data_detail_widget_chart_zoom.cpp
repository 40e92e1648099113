// The detail charts' reading aids: round ticks, zooming by the wheel and
// the rubber band, and the value of the point under the cursor.
#include "ui/data_detail_widget_charts.h"

#include "analysis/axis_ticks.h"
#include "analysis/number_format.h"

#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QValueAxis>
#include <QWheelEvent>
#include <QXYSeries>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

constexpr int k_max_ticks = 6;
// Room per tick label along an axis, in pixels: the chart hides labels
// that would overlap, which would leave gaps in the scale.
constexpr double k_x_tick_room = 80;
constexpr double k_y_tick_room = 22;
// Per wheel notch (120 units of angle): the span shrinks to 1 / 1.25.
constexpr double k_wheel_factor = 1.25;
// The narrowest zoom: a ten-thousandth of the whole range.
constexpr double k_min_span_share = 1e-4;

} // namespace

void detail_chart::apply_round_ticks(QValueAxis* axis)
{
    const QRectF area = chart()->plotArea();
    int room = k_max_ticks;
    if (area.width() >= 1 && area.height() >= 1) {
        const bool horizontal = axis->orientation() == Qt::Horizontal;
        room = int((horizontal ? area.width() / k_x_tick_room : area.height() / k_y_tick_room)) + 1;
        room = std::clamp(room, 2, k_max_ticks);
    }
    const axis_ticks ticks = nice_ticks(axis->min(), axis->max(), room);
    if (ticks.values.empty())
        return;
    // Each setter lays the chart out again, even with the value it has,
    // and a new layout moves the plot area, which asks for ticks again.
    const QString format = QStringLiteral("%.") + QString::number(ticks.decimals) + QStringLiteral("f");
    if (axis->tickType() != QValueAxis::TicksDynamic)
        axis->setTickType(QValueAxis::TicksDynamic);
    if (axis->tickAnchor() != ticks.values.front())
        axis->setTickAnchor(ticks.values.front());
    if (axis->tickInterval() != ticks.step)
        axis->setTickInterval(ticks.step);
    if (axis->labelFormat() != format)
        axis->setLabelFormat(format);
}

void detail_chart::set_axis_range(QValueAxis* axis, double lo, double hi)
{
    // QtCharts 5.15 lays the axis out for the new range with the old tick
    // interval before rangeChanged lets the ticks follow: a range widened
    // from ±5 to ±600 at an interval of 2 would first build 600 labels. A
    // fixed count of ticks stands in while the range changes.
    if (kind_ == line_chart)
        axis->setTickType(QValueAxis::TicksFixed);
    axis->setRange(lo, hi);
    if (kind_ == line_chart)
        apply_round_ticks(axis);
}

void detail_chart::set_value_units(const QString& x_unit, const QString& y_unit)
{
    x_unit_ = x_unit;
    y_unit_ = y_unit;
    if (kind_ == line_chart) {
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
        setRubberBand(QChartView::HorizontalRubberBand);
    }
}

void detail_chart::zoom_x(double factor, double centre)
{
    const double full = full_x1_ - full_x0_;
    if (kind_ != line_chart || !(full > 0) || !std::isfinite(factor) || !(factor > 0))
        return;
    const double x0 = x_axis_->min(), x1 = x_axis_->max();
    const double span = std::clamp((x1 - x0) * factor, full * k_min_span_share, full);
    centre = std::clamp(centre, x0, x1);
    // The value under the cursor stays under it.
    const double share = x1 > x0 ? (centre - x0) / (x1 - x0) : 0.5;
    double lo = centre - share * span;
    lo = std::clamp(lo, full_x0_, full_x1_ - span);
    set_axis_range(x_axis_, lo, lo + span);
}

void detail_chart::reset_zoom()
{
    if (kind_ == line_chart && full_x1_ > full_x0_)
        set_axis_range(x_axis_, full_x0_, full_x1_);
}

void detail_chart::wheelEvent(QWheelEvent* event)
{
    if (kind_ != line_chart || x_unit_.isNull()) {
        QChartView::wheelEvent(event);
        return;
    }
    const QPointF value = chart()->mapToValue(mapToScene(event->position().toPoint()), series_);
    zoom_x(std::pow(k_wheel_factor, -event->angleDelta().y() / 120.0), value.x());
    show_readout(event->position());
    event->accept();
}

void detail_chart::mouseMoveEvent(QMouseEvent* event)
{
    QChartView::mouseMoveEvent(event);
    if (kind_ == line_chart && !x_unit_.isNull())
        show_readout(event->localPos());
}

void detail_chart::mouseReleaseEvent(QMouseEvent* event)
{
    // The view's own right-button step halves the zoom, possibly beyond
    // the series; here it shows the whole series.
    if (event->button() == Qt::RightButton && kind_ == line_chart) {
        reset_zoom();
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void detail_chart::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (kind_ == line_chart) {
        reset_zoom();
        event->accept();
        return;
    }
    QChartView::mouseDoubleClickEvent(event);
}

void detail_chart::leaveEvent(QEvent* event)
{
    if (readout_)
        readout_->hide();
    QChartView::leaveEvent(event);
}

void detail_chart::show_readout(const QPointF& view_pos)
{
    const QPointF scene = mapToScene(view_pos.toPoint());
    const QRectF area = chart()->plotArea();
    if (points_.isEmpty() || !area.contains(chart()->mapFromScene(scene))) {
        if (readout_)
            readout_->hide();
        return;
    }
    const double x = chart()->mapToValue(chart()->mapFromScene(scene), series_).x();
    // The nearest point in x (the points ascend in x).
    const auto by_x = [](const QPointF& p, double v) { return p.x() < v; };
    auto at = std::lower_bound(points_.cbegin(), points_.cend(), x, by_x);
    if (at == points_.cend() || (at != points_.cbegin() && x - (at - 1)->x() < at->x() - x))
        --at;
    // One decimal finer than the axis labels.
    const int x_decimals = nice_ticks(x_axis_->min(), x_axis_->max(), k_max_ticks).decimals + 1;
    const int y_decimals = nice_ticks(y_axis_->min(), y_axis_->max(), k_max_ticks).decimals + 1;
    const QString text =
        format_measure(at->x(), x_decimals, x_unit_) + QStringLiteral(", ") + format_measure(at->y(), y_decimals, y_unit_);
    if (!readout_) {
        readout_ = new QGraphicsSimpleTextItem(chart());
        readout_->setBrush(Qt::black);
        readout_->setZValue(10);
    }
    readout_->setText(text);
    const QRectF box = readout_->boundingRect();
    readout_->setPos(area.right() - box.width() - 4, area.top() + 2);
    readout_->show();
}

QString detail_chart::readout_text() const
{
    return readout_ && readout_->isVisible() ? readout_->text() : QString();
}
