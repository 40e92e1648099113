#include "report/report_plot_obj.h"

#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

QT_CHARTS_USE_NAMESPACE

namespace {

constexpr int k_chart_width = 800;
constexpr int k_chart_height = 400;
const QColor k_series_colour(5, 94, 162);
const QColor k_grid_colour(204, 204, 204);

QFont text_font()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

QChartView* make_view(QChart* chart)
{
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    auto* view = new QChartView(chart);
    view->setMinimumSize(k_chart_width, k_chart_height);
    view->setMaximumSize(k_chart_width, k_chart_height);
    view->resize(k_chart_width, k_chart_height);
    view->setStyleSheet("border:none;background:white;");
    view->setRenderHint(QPainter::Antialiasing);
    // The view is never shown, and a hidden chart view leaves its chart at
    // the minimum size: the chart gets the view's whole area here.
    chart->resize(k_chart_width, k_chart_height);
    view->setSceneRect(0, 0, k_chart_width, k_chart_height);
    return view;
}

void style_axis(QValueAxis* axis, const QString& title)
{
    axis->setTitleText(title);
    axis->setTitleFont(text_font());
    axis->setTitleBrush(QBrush(Qt::black));
    axis->setLabelsFont(text_font());
    axis->setLabelsBrush(QBrush(Qt::black));
    axis->setLabelFormat("%.0f");
}

QImage render(QChartView* view)
{
    // Axis and series changes post a layout request; the picture must show
    // the layout of the data just received, without running the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage image(k_chart_width, k_chart_height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    view->render(&painter, QRectF(0, 0, k_chart_width, k_chart_height), QRect(0, 0, k_chart_width, k_chart_height));
    painter.end();
    return image;
}

} // namespace

struct report_plot_obj::charts {
    QChart* spectrum = new QChart;
    QLineSeries* line = new QLineSeries;
    QValueAxis* frequency = new QValueAxis;
    QValueAxis* amplitude = new QValueAxis;
    std::unique_ptr<QChartView> spectrum_view;

    QChart* prpd = new QChart;
    QScatterSeries* scatter = new QScatterSeries;
    QValueAxis* phase = new QValueAxis;
    QValueAxis* level = new QValueAxis;
    std::unique_ptr<QChartView> prpd_view;
};

report_plot_obj::report_plot_obj(QObject* parent) : QObject(parent), charts_(new charts)
{
    log_printf("report_plot_obj::report_plot_obj");
    charts& c = *charts_;

    QPen line_pen(k_series_colour, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    c.line->setPen(line_pen);
    c.spectrum->addSeries(c.line);
    style_axis(c.frequency, tr("Frequency (Hz)"));
    c.frequency->setRange(5000, 96000);
    style_axis(c.amplitude, tr("Amplitude (dB)"));
    c.amplitude->setRange(0, 5);
    c.frequency->setGridLinePen(QPen(k_grid_colour));
    c.amplitude->setGridLinePen(QPen(k_grid_colour));
    c.spectrum->addAxis(c.frequency, Qt::AlignBottom);
    c.spectrum->addAxis(c.amplitude, Qt::AlignLeft);
    c.line->attachAxis(c.frequency);
    c.line->attachAxis(c.amplitude);
    c.spectrum_view.reset(make_view(c.spectrum));

    c.scatter->setMarkerSize(4);
    c.scatter->setPen(QPen(k_series_colour, 2));
    c.scatter->setBrush(QBrush(k_series_colour));
    // A point below the plot area until the first data, so that the series
    // has a range and the axes are drawn.
    c.scatter->append(0, -1);
    c.prpd->addSeries(c.scatter);
    style_axis(c.phase, tr("Phase"));
    c.phase->setRange(0, 360);
    c.phase->setTickCount(5);
    c.phase->setGridLineVisible(false);
    c.level->setRange(0, 1.05);
    c.level->setVisible(false);
    c.prpd->addAxis(c.phase, Qt::AlignBottom);
    c.prpd->addAxis(c.level, Qt::AlignLeft);
    c.scatter->attachAxis(c.phase);
    c.scatter->attachAxis(c.level);
    c.prpd->setPlotAreaBackgroundVisible(true);
    c.prpd->setPlotAreaBackgroundPen(QPen(Qt::black, 1));
    c.prpd_view.reset(make_view(c.prpd));
}

report_plot_obj::~report_plot_obj()
{
    log_printf("report_plot_obj exit");
}

QImage report_plot_obj::spectrum_image() const
{
    return render(charts_->spectrum_view.get());
}

QImage report_plot_obj::prpd_image() const
{
    return render(charts_->prpd_view.get());
}

void report_plot_obj::update_wave_fft(QVector<QPointF> points, double x0, double x1, double y0, double y1)
{
    log_printf("report_plot_obj::update_wave_fft %.f ~ %.f, %f ~ %f", x0, x1, y0, y1);
    charts_->frequency->setRange(x0, x1);
    charts_->amplitude->setRange(y0, y1);
    charts_->line->replace(points);
    emit update_one_plot();
}

void report_plot_obj::update_wave_prpd(QVector<QPointF> points, double, double, double, double,
                                       int discharge_type, int discharge_malfunction_grade,
                                       double discharge_acceptance)
{
    discharge_type_ = discharge_type;
    discharge_malfunction_grade_ = discharge_malfunction_grade;
    discharge_acceptance_ = discharge_acceptance;
    charts_->scatter->replace(points);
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
