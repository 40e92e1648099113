/*
 * Sets up the detail window's charts and turns each record's points into as little drawing work as
 * the picture allows. Updates arrive in the widget's update methods, which set the ranges and then
 * the points; every path ends in redraw(), which gives a line series its envelope or all its
 * points, while a scatter chart only schedules a repaint and paints its markers in
 * drawForeground(). Changes of the x range or the plot area lead back to redraw(), because the
 * envelope holds for one range and one set of pixel columns. The axes must be in place before any
 * ranges are set, and build_charts() must run before the update methods.
 */
#include "ui/data_detail_widget_charts.h"

#include "analysis/prpd.h"
#include "core/log.h"
#include "ui/colormap_label.h"
#include "ui/criticality_bar.h"
#include "ui/data_detail_widget.h"
#include "ui/phase_pattern_chart.h"

#include <QChart>
#include <QLineEdit>
#include <QLineSeries>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

const QColor k_series_color(5, 94, 162);
constexpr char k_style_chart_view[] = "border: 2px solid #999999;background:white;";

QFont title_font()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

// The axis has no parent here; it belongs to the caller until set_axes() hands it to a chart. A
// null format leaves the label format at its default. On line charts the format is only a start,
// since apply_round_ticks() sets its own.
QValueAxis* make_axis(const QString& title, const char* format, double low, double high)
{
    auto* axis = new QValueAxis;
    if (!title.isEmpty()) {
        axis->setTitleText(title);
        axis->setTitleFont(title_font());
    }
    if (format)
        axis->setLabelFormat(QString::fromLatin1(format));
    axis->setRange(low, high);
    return axis;
}

} // namespace

// Tries the real steps once: create a context, create a surface, make the context current. The
// result sits in a function-local static, so later calls only read it.
bool opengl_drawing_available()
{
    // The offscreen platform of the tests and a remote session without GLX
    // have no context to give; the charts then draw by the raster engine.
    static const bool available = [] {
        QOpenGLContext context;
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!surface.isValid())
            return false;
        const bool current = context.makeCurrent(&surface);
        // Released before the surface goes: the locals are destroyed in reverse order, the surface
        // ahead of the context.
        if (current)
            context.doneCurrent();
        return current;
    }();
    return available;
}

// Walks the points once. As x ascends, the points of one column are neighbours, so each run of
// equal columns can be reduced on its own without any table of columns.
QVector<QPointF> wave_envelope(const QVector<QPointF>& points, double x0, double x1, double pixel_left,
                               double pixel_width)
{
    const int n = points.size();
    // Written as negations so that a NaN range or width also returns the points unchanged.
    if (!(x1 > x0) || !(pixel_width >= 1))
        return points;
    // The raster engine draws an aliased line's point at device position p
    // into pixel column floor(p); columns follow the pixels, not the plot's
    // fractional left edge, or a column's extremes would straddle two.
    const double first = std::floor(pixel_left);
    // A fractional left edge can touch one column more than the width suggests: left 10.5 and
    // width 100 give floor(110.5) - 10 + 1 = 101 columns.
    const int columns = int(std::floor(pixel_left + pixel_width) - first) + 1;
    if (n <= 4 * columns)
        return points;
    const double scale = pixel_width / (x1 - x0);
    const auto column_of = [&](double x) {
        // With left 10.5, x0 = 0 and a scale of 2, x = 0.2 lands at 10.9 in column 0 and x = 0.3
        // at 11.1 in column 1. Points outside the range are clamped to the edge columns, which is
        // why redraw() passes at most one neighbour on either side.
        const double c = std::floor(pixel_left + (x - x0) * scale) - first;
        return c < 0 ? 0 : (c >= columns ? columns - 1 : int(c));
    };
    QVector<QPointF> out;
    out.reserve(4 * columns + 4);
    const QPointF* p = points.constData();
    int i = 0;
    while (i < n) {
        const int column = column_of(p[i].x());
        // The run is i up to but not including j. The strict comparisons below keep the earliest
        // of equal extremes, and j starts at i + 1, so the outer loop moves on by at least one
        // point.
        int low = i, high = i, j = i + 1;
        for (; j < n && column_of(p[j].x()) == column; ++j) {
            if (p[j].y() < p[low].y())
                low = j;
            if (p[j].y() > p[high].y())
                high = j;
        }
        // Sorting the indices restores the original order and puts repeats side by side. A run 10
        // to 19 with its lowest at 14 and highest at 10 gives 10, 10, 14, 19, so three points are
        // kept; a run of one point gives one.
        int picks[4] = {i, low, high, j - 1};
        std::sort(picks, picks + 4);
        for (int k = 0; k < 4; ++k)
            if (k == 0 || picks[k] != picks[k - 1])
                out.append(p[picks[k]]);
        i = j;
    }
    return out;
}

detail_chart::detail_chart(QWidget* parent, kind k, bool use_opengl) : QChartView(parent), kind_(k)
{
    auto* chart = new QChart;
    chart->legend()->hide();
    if (k == line_chart) {
        auto* line = new QLineSeries;
        QPen pen(k_series_color);
        pen.setWidth(1);
        pen.setStyle(Qt::SolidLine);
        line->setPen(pen);
        series_ = line;
    } else {
        // redraw() gives this series no points; marker() reads its pen, brush and marker size.
        auto* scatter = new QScatterSeries;
        scatter->setColor(k_series_color);
        QPen pen(k_series_color);
        pen.setWidth(2);
        scatter->setPen(pen);
        scatter->setMarkerSize(4);
        series_ = scatter;
    }
    series_->setUseOpenGL(use_opengl);
    chart->addSeries(series_);
    setChart(chart);
    setStyleSheet(QString::fromLatin1(k_style_chart_view));
    // The window's keys step through the records, not the view.
    setFocusPolicy(Qt::NoFocus);
    // The axes are still null until set_axes() runs. Ticks come first because new labels can move
    // the plot area. A shifted left edge counts as a change too, since it alters which points
    // share a column.
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF&) {
        if (kind_ == line_chart && x_axis_) {
            apply_round_ticks(x_axis_);
            apply_round_ticks(y_axis_);
        }
        if (kind_ == line_chart && envelope_ && plot_pixels() != drawn_pixels_)
            redraw();
    });
}

// The chart must hold both the series and the axes before they can be attached to each other, so
// addAxis() comes before attachAxis().
void detail_chart::set_axes(QValueAxis* x, QValueAxis* y)
{
    x_axis_ = x;
    y_axis_ = y;
    chart()->addAxis(x, Qt::AlignBottom);
    chart()->addAxis(y, Qt::AlignLeft);
    series_->attachAxis(x);
    series_->attachAxis(y);
    if (kind_ != line_chart)
        return;
    for (QValueAxis* axis : {x, y}) {
        apply_round_ticks(axis);
        connect(axis, &QValueAxis::rangeChanged, this, [this, axis] { apply_round_ticks(axis); });
    }
    // A zoom by the rubber band moves the x range: the envelope follows.
    connect(x, &QValueAxis::rangeChanged, this, [this] {
        // Without the envelope the series already holds every point, so a new range needs no new
        // data.
        if (envelope_)
            redraw();
    });
}

// Needs set_axes() first. Storing the full range gives zoom_x() and reset_zoom() their bounds, and
// showing it drops any zoom in force.
void detail_chart::set_ranges(double x0, double x1, double y0, double y1)
{
    full_x0_ = x0;
    full_x1_ = x1;
    set_axis_range(x_axis_, x0, x1);
    set_axis_range(y_axis_, y0, y1);
    if (kind_ == line_chart && envelope_)
        redraw();
}

// A line chart's points must ascend in x: the searches in redraw() and show_readout() are binary.
// A scatter chart takes them in any order.
void detail_chart::set_points(const QVector<QPointF>& points)
{
    points_ = points;
    redraw();
}

// A scatter series stays empty, so its own count would say nothing; the kept points are counted
// instead, including those outside the plot area.
int detail_chart::drawn_point_count() const
{
    return kind_ == scatter_chart ? points_.size() : series_->count();
}

void detail_chart::set_envelope_enabled(bool on)
{
    envelope_ = on;
    redraw();
}

QRectF detail_chart::plot_pixels() const
{
    QRectF area = chart()->plotArea();
    // While the plot area is less than a pixel wide the viewport stands in, so an envelope can
    // still be built. Once the real area arrives it differs from drawn_pixels_ and the envelope is
    // rebuilt.
    if (area.width() < 1)
        area = QRectF(viewport()->rect());
    const double ratio = devicePixelRatioF();
    return QRectF(area.left() * ratio, area.top() * ratio, area.width() * ratio, area.height() * ratio);
}

namespace {

// Marker images per sub-pixel phase: the rasteriser draws an aliased
// ellipse differently at each fraction of a pixel, so one image per
// eighth of a pixel in x and y reproduces the series' own markers, and a
// marker is then one image copy instead of a stroked path.
constexpr int k_marker_phases = 8;

} // namespace

// Both phases run from 0 to 7, and the images are painted on first use, 64 at most. The reference
// points into the cache and holds only until a new pixel ratio clears it. Valid for scatter charts
// only, because of the cast.
const QImage& detail_chart::marker(int phase_x, int phase_y)
{
    auto* scatter = static_cast<QScatterSeries*>(series_);
    const qreal ratio = devicePixelRatioF();
    const double size = scatter->markerSize();
    const int side = marker_side();
    if (markers_.size() != k_marker_phases * k_marker_phases || marker_ratio_ != ratio) {
        markers_.assign(k_marker_phases * k_marker_phases, QImage());
        marker_ratio_ = ratio;
    }
    // Row by phase_y, column by phase_x: phases x = 3 and y = 2 pick image 2 * 8 + 3 = 19.
    QImage& image = markers_[std::size_t(phase_y * k_marker_phases + phase_x)];
    if (image.isNull()) {
        image = QImage(int(side * ratio), int(side * ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(renderHints());
        painter.setPen(scatter->pen());
        painter.setBrush(scatter->brush());
        // The point sits at (side / 2 + phase) in the image.
        const double cx = side / 2 + double(phase_x) / k_marker_phases / ratio;
        // A phase counts eighths of a device pixel, while the painter works in logical units,
        // hence the division by the ratio. With a side of 10, phase 3 at ratio 1 gives 5 + 0.375 =
        // 5.375. The whole-number side / 2 must match the offset in drawForeground().
        const double cy = side / 2 + double(phase_y) / k_marker_phases / ratio;
        painter.drawEllipse(QRectF(cx - size / 2 - marker_shift(), cy - size / 2 - marker_shift(), size, size));
    }
    return image;
}

int detail_chart::marker_side() const
{
    const auto* scatter = static_cast<const QScatterSeries*>(series_);
    // The extra 4 leaves room for the phase and the shift. Marker size 4 and pen 2 give a side of
    // 10; at ratio 1 the stroke then reaches from 1 to at most 7.875.
    return int(std::ceil(scatter->markerSize() + scatter->pen().widthF())) + 4;
}

double detail_chart::marker_shift() const
{
    // The series draws its marker half a pen width up and to the left of
    // the point (measured against its own drawing: the test compares them).
    return static_cast<QScatterSeries*>(series_)->pen().widthF() / 2;
}

void detail_chart::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    if (kind_ != scatter_chart || points_.isEmpty() || !x_axis_)
        return;
    const QRectF area = chart()->mapRectToScene(chart()->plotArea());
    const double x0 = x_axis_->min(), x1 = x_axis_->max(), y0 = y_axis_->min(), y1 = y_axis_->max();
    // An empty or NaN range would make the scales below meaningless, so nothing is painted.
    if (!(x1 > x0) || !(y1 > y0) || area.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const double sx = area.width() / (x1 - x0), sy = area.height() / (y1 - y0);
    const int side = marker_side();
    painter->save();
    // Clipped to the plot area, as the series clips its markers.
    painter->setClipRect(area);
    for (const QPointF& p : points_) {
        // In device pixels: the whole pixel places the image, the fraction
        // chooses it.
        const double x = (area.left() + (p.x() - x0) * sx) * ratio;
        // Measured up from the bottom edge, as y grows downwards on the screen.
        const double y = (area.bottom() - (p.y() - y0) * sy) * ratio;
        const double fx = std::floor(x), fy = std::floor(y);
        // At phase resolution, x = 230.4 gives pixel 230 and int(0.4 * 8) = 3. The limit of 7
        // matters when x is a hair below a whole number and the rounded difference comes out as 1,
        // which would index past the last phase.
        const int px = std::min(k_marker_phases - 1, int((x - fx) * k_marker_phases));
        const int py = std::min(k_marker_phases - 1, int((y - fy) * k_marker_phases));
        // Back to logical units, less the half side, so that the image's centre falls on the
        // point: pixel 230 with a side of 10 at ratio 1 puts the left edge at 225.
        painter->drawImage(QPointF(fx / ratio - side / 2, fy / ratio - side / 2), marker(px, py));
    }
    painter->restore();
}

void detail_chart::redraw()
{
    if (kind_ == scatter_chart) {
        // Drawn in drawForeground; the series only carries the look.
        viewport()->update();
        return;
    }
    if (kind_ != line_chart || !envelope_ || !x_axis_) {
        // With no pixels on record, the next plot area change builds the envelope afresh if it is
        // on by then.
        drawn_pixels_ = QRectF();
        series_->replace(points_);
        return;
    }
    drawn_pixels_ = plot_pixels();
    // Only the points in view and one neighbour either side: points beyond
    // them would fold into the edge columns and draw false extremes there.
    const double x0 = x_axis_->min(), x1 = x_axis_->max();
    const auto by_x = [](const QPointF& p, double x) { return p.x() < x; };
    // With points at 0, 1, 2 … 10 and a view of 2.5 to 6.5, the searches find 3 and 7; widening by
    // one each way keeps 2 to 7, so the line runs on to both edges of the plot instead of stopping
    // at the last point inside.
    auto first = std::lower_bound(points_.cbegin(), points_.cend(), x0, by_x);
    auto last = std::lower_bound(first, points_.cend(), x1, by_x);
    if (first != points_.cbegin())
        --first;
    if (last != points_.cend())
        ++last;
    QVector<QPointF> shown;
    // When everything is in view, the assignment shares the vector's data instead of copying the
    // points.
    if (first == points_.cbegin() && last == points_.cend())
        shown = points_;
    else
        shown = QVector<QPointF>(first, last);
    series_->replace(wave_envelope(shown, x0, x1, drawn_pixels_.left(), drawn_pixels_.width()));
}

void data_detail_widget::build_charts()
{
    const bool gl = opengl_drawing_available();

    wave_ = new detail_chart(this, detail_chart::line_chart, gl);
    wave_->setObjectName(QStringLiteral("wave_chart_view"));
    wave_->set_axes(make_axis(tr("Time (sec)"), "%.2f", 0, 1), make_axis(tr("Amplitude (Pa)"), "%.2f", -5, 5));

    fft_ = new detail_chart(this, detail_chart::line_chart, gl);
    fft_->setObjectName(QStringLiteral("fft_chart_view"));
    fft_->set_axes(make_axis(tr("Frequency (Hz)"), "%.0f", 0, 5000), make_axis(tr("Amplitude (dB)"), nullptr, 0, 5));
    fft_->chart()->setMargins(QMargins(0, 0, 0, 0));
    // A non-null x unit is what turns on the readout and zooming by the wheel. The amplitude of
    // the wave is shown without a unit. Zooming still does nothing until set_ranges() has stored a
    // full range.
    wave_->set_value_units(tr("s"), QString());
    fft_->set_value_units(tr("Hz"), tr("dB"));

    prpd_ = new phase_pattern_chart(this);
    prpd_->setObjectName(QStringLiteral("prpd_chart_view"));
    QValueAxis* phase = make_axis(tr("Phase (°)"), "%.0f", 0, 360);
    // Five ticks over 0 to 360 fall on 0, 90, 180, 270 and 360.
    phase->setTickCount(5);
    phase->setGridLineVisible(false);
    phase->setLabelsColor(Qt::black);
    phase->setLinePenColor(Qt::black);
    QValueAxis* amplitude = make_axis(QString(), nullptr, 0, 1.05);
    amplitude->setLabelsColor(Qt::black);
    amplitude->setLinePenColor(Qt::black);
    amplitude->setVisible(false);
    prpd_->set_axes(phase, amplitude);
    QChart* pattern = prpd_->chart();
    pattern->setPlotAreaBackgroundVisible(true);
    pattern->setPlotAreaBackgroundPen(QPen(Qt::black, 1));
    prpd_->show_density(true);
}

// The ranges go first, so that set_points() cuts the new points against their own range. The other
// way round would build an envelope for the old range and then another for the new one.
void data_detail_widget::update_wave(QVector<QPointF> points, double x0, double x1, double y0, double y1)
{
    log_printf("data_detail_widget::update_wave");
    wave_->set_ranges(x0, x1, y0, y1);
    wave_->set_points(points);
    log_printf("data_detail_widget::update_wave b");
}

void data_detail_widget::update_wave_fft(QVector<QPointF> points, double x0, double x1, double y0, double y1)
{
    log_printf("data_detail_widget::update_wave_fft %.f ~ %.f, %f ~ %f", x0, x1, y0, y1);
    fft_->set_ranges(x0, x1, y0, y1);
    fft_->set_points(points);
    log_printf("data_detail_widget::update_wave_fft b");
}

// The four range arguments are ignored: the pattern keeps the fixed axes from build_charts().
void data_detail_widget::update_wave_prpd(QVector<QPointF> points, double, double, double, double,
                                          int discharge_type, int discharge_malfunction_grade,
                                          double discharge_acceptance)
{
    log_printf("data_detail_widget::update_wave_prpd %d,%d,%f", discharge_type, discharge_malfunction_grade,
               discharge_acceptance);
    prpd_->set_points(points);
    // A fresh record: a grade of 0 gives no type text, so none may linger
    // from the previous recording.
    data_info texts;
    texts.discharge_type = discharge_type;
    texts.discharge_malfunction_grade = discharge_malfunction_grade;
    texts.discharge_acceptance = discharge_acceptance;
    discharge_result_texts(texts);
    discharge_type_edit_->setText(QString::fromStdWString(texts.discharge_type_text));
    severity_edit_->setText(QString::fromStdWString(texts.discharge_grade_text));
    log_printf("data_detail_widget::update_wave_prpd b");
}

void data_detail_widget::update_prpd_pattern(prpd_density density, discharge_criticality criticality)
{
    // The log shows -1 in place of the score when the criticality cannot be assessed.
    log_printf("data_detail_widget::update_prpd_pattern %d %lld %d", density.mains_hz, (long long)density.cycles,
               criticality.assessable ? criticality.score : -1);
    prpd_->set_density(density);
    criticality_bar_->set_criticality(criticality);
}

void data_detail_widget::update_stft(QImage stft_qimage, int width, int height, double t0, double t1,
                                     double f0, double f1)
{
    stft_->update_stft(stft_qimage, width, height, t0, t1, f0, f1);
}

void data_detail_widget::update_stft_clear()
{
    stft_->clear_image();
}
