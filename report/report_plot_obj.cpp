#include "report/report_plot_obj.h"

#include "analysis/axis_ticks.h"
#include "analysis/density_picture.h"
#include "analysis/finding_severity.h"
#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "report/report_chart_cells.h"

#include <QCoreApplication>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

QT_CHARTS_USE_NAMESPACE

namespace {

// The scene is laid out in the picture's own pixels: Qt Charts keeps its
// paddings and minimum sizes in scene units, and a scene in points scaled
// up afterwards elides every label. Texts print at these sizes.
constexpr double k_label_points = 8;
constexpr double k_title_points = 7;
constexpr double k_small_title_points = 5.5;
// The density's key: its numbers and name, and the length that stands for
// one of the detail window's pixels (its ramp, gaps and lines scale with it).
constexpr double k_key_points = 6.5;
constexpr double k_key_unit_points = 0.6;
constexpr double k_spectrum_x0 = 5000;
constexpr double k_spectrum_x1 = 96000;
constexpr double k_spectrum_y0 = 0;
constexpr double k_spectrum_y1 = 5;
// Frequencies above this are labelled in kHz.
constexpr double k_khz_from_hz = 10000;
// Labels about 30 pt wide under a 380 pt axis, 8 pt high beside a plot
// about 55 pt (discharge) or 75 pt (leak) high: at most this many each.
constexpr int k_x_ticks = 6;
constexpr int k_discharge_y_ticks = 4;
constexpr int k_leak_y_ticks = 5;
const QColor k_series_colour(5, 94, 162);
// The chart's margins (left, top, right, bottom) around the axes, in points.
constexpr double k_margin_points[4] = {2, 2, 10, 1};
const QColor k_grid_colour(204, 204, 204);
const QColor k_note_colour(96, 96, 96);

// Scene pixels of a length in points.
double px(double points)
{
    return points * k_report_chart_dpi / 72.0;
}

QFont text_font(double points)
{
    QFont font;
    font.setPixelSize(qRound(px(points)));
    return font;
}

struct chart_view {
    QChart* chart = new QChart;
    std::unique_ptr<QChartView> view;
    QGraphicsSimpleTextItem* no_signal = nullptr;
    QSizeF points;
};

void make_view(chart_view& v, QSizeF points)
{
    QChart* chart = v.chart;
    chart->legend()->hide();
    chart->setMargins(QMargins(qRound(px(k_margin_points[0])), qRound(px(k_margin_points[1])),
                               qRound(px(k_margin_points[2])), qRound(px(k_margin_points[3]))));
    chart->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    v.view.reset(new QChartView(chart));
    v.view->setStyleSheet("border:none;background:white;");
    v.view->setRenderHint(QPainter::Antialiasing);
    v.no_signal = new QGraphicsSimpleTextItem(QCoreApplication::translate("report_plot_obj", "No signal"), chart);
    v.no_signal->setFont(text_font(k_label_points));
    v.no_signal->setBrush(QBrush(k_note_colour));
    v.no_signal->setZValue(10);
    v.points = points;
}

void resize(chart_view& v, QSizeF points)
{
    v.points = points;
    const QSize size(report_chart_pixels(points.width()), report_chart_pixels(points.height()));
    v.view->setMinimumSize(size);
    v.view->setMaximumSize(size);
    v.view->resize(size);
    // The view is never shown, and a hidden chart view leaves its chart at
    // the minimum size: the chart gets the view's whole area here.
    v.chart->resize(size);
    v.view->setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
}

void style_axis(QValueAxis* axis, const QString& title)
{
    axis->setTitleText(title);
    axis->setTitleFont(text_font(k_title_points));
    axis->setTitleBrush(QBrush(Qt::black));
    axis->setLabelsFont(text_font(k_label_points));
    axis->setLabelsBrush(QBrush(Qt::black));
    axis->setLabelFormat("%.0f");
}

// Round ticks inside lo … hi (1-2-5 steps), labelled with the decimals of
// the step. A range that is empty or not finite becomes the ticks' own.
// `clear_floor`: the vertical axis, whose lowest label must not sit on the
// corner where the first label of the horizontal axis is: a tick closer
// to the bottom than 0.4 steps lowers the bottom to 0.4 steps below it.
void set_round_ticks(QValueAxis* axis, double lo, double hi, int max_ticks, bool clear_floor = false)
{
    const axis_ticks ticks = nice_ticks(lo, hi, max_ticks);
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) {
        lo = ticks.first;
        hi = ticks.last;
    }
    if (clear_floor && !ticks.values.empty() && ticks.values.front() - lo < 0.4 * ticks.step)
        lo = ticks.values.front() - 0.4 * ticks.step;
    // Each change lays the axis out again at once (a few milliseconds at
    // print size): only what differs is set.
    if (axis->min() != lo || axis->max() != hi)
        axis->setRange(lo, hi);
    if (axis->tickType() != QValueAxis::TicksDynamic)
        axis->setTickType(QValueAxis::TicksDynamic);
    const double anchor = ticks.values.empty() ? ticks.first : ticks.values.front();
    if (axis->tickAnchor() != anchor)
        axis->setTickAnchor(anchor);
    if (axis->tickInterval() != ticks.step)
        axis->setTickInterval(ticks.step);
    const QString format = QStringLiteral("%.%1f").arg(ticks.decimals);
    if (axis->labelFormat() != format)
        axis->setLabelFormat(format);
}

QImage render(const chart_view& v)
{
    // Axis and series changes post a layout request; the picture must show
    // the layout of the data just received, without running the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (v.no_signal->isVisible()) {
        const QRectF area = v.chart->plotArea();
        const QRectF box = v.no_signal->boundingRect();
        v.no_signal->setPos(area.center() - box.center());
    }
    const QSize pixels = v.view->size();
    QImage image(pixels, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(k_report_chart_dpi / 0.0254));
    image.setDotsPerMeterY(qRound(k_report_chart_dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    v.view->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)), QRect(QPoint(0, 0), pixels));
    painter.end();
    return image;
}

density_style key_style()
{
    density_style style;
    style.unit = px(k_key_unit_points);
    style.font = text_font(k_key_points);
    return style;
}

} // namespace

struct report_plot_obj::charts {
    chart_view spectrum;
    QLineSeries* line = new QLineSeries;
    QValueAxis* frequency = new QValueAxis;
    QValueAxis* amplitude = new QValueAxis;
    int amplitude_ticks = k_discharge_y_ticks;

    chart_view prpd;
    QValueAxis* phase = new QValueAxis;
    QValueAxis* level = new QValueAxis;
    QImage cells;  // the density's, null when none is drawn
};

report_plot_obj::report_plot_obj(QObject* parent) : QObject(parent), charts_(new charts)
{
    log_printf("report_plot_obj::report_plot_obj");
    charts& c = *charts_;

    QPen line_pen(k_series_colour, px(0.6), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    c.line->setPen(line_pen);
    c.spectrum.chart->addSeries(c.line);
    style_axis(c.frequency, tr("Frequency (Hz)"));
    style_axis(c.amplitude, QString());
    c.frequency->setGridLinePen(QPen(k_grid_colour, px(0.4)));
    c.amplitude->setGridLinePen(QPen(k_grid_colour, px(0.4)));
    c.spectrum.chart->addAxis(c.frequency, Qt::AlignBottom);
    c.spectrum.chart->addAxis(c.amplitude, Qt::AlignLeft);
    c.line->attachAxis(c.frequency);
    c.line->attachAxis(c.amplitude);
    set_round_ticks(c.frequency, k_spectrum_x0, k_spectrum_x1, k_x_ticks);
    set_round_ticks(c.amplitude, k_spectrum_y0, k_spectrum_y1, k_discharge_y_ticks, true);
    make_view(c.spectrum, QSizeF(k_report_chart_width_pt, k_discharge_chart_height_pt));

    // The pattern's axes; its cells are painted into their plot area when
    // the picture is taken (prpd_image), as the detail window paints them.
    style_axis(c.phase, tr("Phase (\u00b0)"));
    c.phase->setRange(0, 360);
    c.phase->setTickCount(5);
    c.phase->setGridLineVisible(false);
    // The amplitude is the pattern's own: 0 at its smallest peak, 1 at its
    // largest; the rows fill the plot.
    style_axis(c.level, tr("Amplitude"));
    c.level->setRange(0, 1);
    c.level->setTickType(QValueAxis::TicksDynamic);
    c.level->setTickAnchor(0);
    c.level->setTickInterval(0.5);
    c.level->setLabelFormat("%.1f");
    c.level->setGridLineVisible(false);
    c.prpd.chart->addAxis(c.phase, Qt::AlignBottom);
    c.prpd.chart->addAxis(c.level, Qt::AlignLeft);
    c.prpd.chart->setPlotAreaBackgroundVisible(true);
    c.prpd.chart->setPlotAreaBackgroundPen(QPen(Qt::black, px(0.5)));
    make_view(c.prpd, QSizeF(k_report_chart_width_pt, k_discharge_chart_height_pt));
    resize(c.prpd, c.prpd.points);

    begin_recording(false);
}

report_plot_obj::~report_plot_obj()
{
    log_printf("report_plot_obj exit");
}

QImage report_plot_obj::spectrum_image() const
{
    return render(charts_->spectrum);
}

QImage report_plot_obj::prpd_image() const
{
    const charts& c = *charts_;
    QImage image = render(c.prpd);
    if (!c.cells.isNull()) {
        QPainter painter(&image);
        const QRectF area = c.prpd.chart->plotArea();
        const density_style style = key_style();
        paint_density(painter, area, c.cells, style);
        paint_density_key(painter, area, density_key_room(density_.peak_count(), style), density_.peak_count(),
                          tr("pulses"), style);
    }
    return image;
}

void report_plot_obj::begin_recording(bool leak)
{
    charts& c = *charts_;
    c.amplitude_ticks = leak ? k_leak_y_ticks : k_discharge_y_ticks;
    resize(c.spectrum, QSizeF(k_report_chart_width_pt, leak ? k_leak_chart_height_pt : k_discharge_chart_height_pt));
    // The line is hidden rather than emptied: Qt Charts keeps one item per
    // point, and emptying it would rebuild every item for each recording.
    // Hidden, the last recording's points show nowhere; the axes need no
    // reset, as each spectrum sets both of them (an empty level range
    // included) before its picture is saved.
    c.line->setVisible(false);
    // The level's reference names the axis in both cells; the discharge
    // cell's plot is lower than the text is long at 7 pt.
    c.amplitude->setTitleText(tr("dB re 20 \u00b5Pa"));
    c.amplitude->setTitleFont(text_font(leak ? k_title_points : k_small_title_points));
    c.spectrum.no_signal->show();
    show_pattern(prpd_density(), discharge_criticality());
    discharge_type_ = 0;
    discharge_malfunction_grade_ = 0;
    discharge_acceptance_ = 0;
    has_signal_ = false;
}

void report_plot_obj::update_wave_fft(QVector<QPointF> points, double x0, double x1, double y0, double y1)
{
    log_printf("report_plot_obj::update_wave_fft %.f ~ %.f, %f ~ %f", x0, x1, y0, y1);
    charts& c = *charts_;
    // Above 10 kHz the axis counts kilohertz: "40" reads at a glance where
    // "40000" has to be counted.
    const bool khz = std::max(std::fabs(x0), std::fabs(x1)) > k_khz_from_hz;
    if (khz) {
        for (QPointF& p : points)
            p.setX(p.x() / 1000.0);
        x0 /= 1000.0;
        x1 /= 1000.0;
    }
    c.frequency->setTitleText(khz ? tr("Frequency (kHz)") : tr("Frequency (Hz)"));
    set_round_ticks(c.frequency, x0, x1, k_x_ticks);
    set_round_ticks(c.amplitude, y0, y1, c.amplitude_ticks, true);
    // A silent recording comes as a flat line at the processor's floor with
    // an empty level range: no level to show, and a line at 0 dB would
    // read as a measured one.
    has_signal_ = ::spectrum_has_signal(points, y0, y1);
    const bool silent = !has_signal_;
    c.spectrum.no_signal->setVisible(silent);
    if (!silent)
        c.line->replace(points);
    c.line->setVisible(!silent);
    emit update_one_plot();
}

QStringList report_plot_obj::axis_titles() const
{
    const charts& c = *charts_;
    return {c.frequency->titleText(), c.amplitude->titleText(), c.phase->titleText(), c.level->titleText()};
}

bool report_plot_obj::spectrum_has_signal() const
{
    return has_signal_;
}

void report_plot_obj::show_pattern(prpd_density density, discharge_criticality criticality)
{
    density_ = std::move(density);
    criticality_ = std::move(criticality);
    charts& c = *charts_;
    // A pattern of a recording without signal is its noise floor's: it
    // would read as a measured one.
    c.cells = density_.cycles > 0 && criticality_.assessable ? density_image(density_) : QImage();
    c.prpd.no_signal->setVisible(c.cells.isNull());
    // The key takes the room right of the plot; without one the plot keeps
    // the width the spectrum's has.
    double right = px(k_margin_points[2]);
    if (!c.cells.isNull())
        right = std::max(right, density_key_room(density_.peak_count(), key_style()));
    QMargins margins = c.prpd.chart->margins();
    if (margins.right() != qRound(right)) {
        margins.setRight(qRound(right));
        c.prpd.chart->setMargins(margins);
    }
}

void report_plot_obj::update_prpd_pattern(prpd_density density, discharge_criticality criticality)
{
    log_printf("report_plot_obj::update_prpd_pattern %d Hz %lld cycles score:%d", density.mains_hz,
               (long long)density.cycles, criticality.assessable ? criticality.score : -1);
    show_pattern(std::move(density), std::move(criticality));
}

void report_plot_obj::update_wave_prpd(QVector<QPointF>, double, double, double, double, int discharge_type,
                                       int discharge_malfunction_grade, double discharge_acceptance)
{
    discharge_type_ = discharge_type;
    discharge_malfunction_grade_ = discharge_malfunction_grade;
    discharge_acceptance_ = discharge_acceptance;
    emit update_one_plot();
}

void report_plot_obj::save_report_plot(std::wstring folder)
{
    const QString spectrum = QString::fromStdWString(join_path(folder, L"report_spectrum.jpg"));
    const QString prpd = QString::fromStdWString(join_path(folder, L"report_prpd.jpg"));
    const int spectrum_saved = spectrum_image().save(spectrum) ? 1 : 0;
    const int prpd_saved = prpd_image().save(prpd) ? 1 : 0;
    log_printf("save_report_plot %d %d", spectrum_saved, prpd_saved);
    emit save_report_plot_finish(discharge_type_, discharge_malfunction_grade_, discharge_acceptance_);
}
