// The report chart renderer and the chart hand-shake, on real Qt Charts
// under the offscreen platform.
#include "core/log.h"
#include "report/report_chart_exchange.h"
#include "report/report_chart_cells.h"
#include "report/report_chart_handshake.h"
#include "report/report_plot_obj.h"
#include "tests/support/test_home.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Pixels within `tolerance` of `colour` inside `area` (the whole image
// when empty).
int pixels_near(const QImage& image, const QColor& colour, int tolerance, QRect area = QRect())
{
    if (area.isEmpty())
        area = image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < tolerance && std::abs(c.green() - colour.green()) < tolerance
                && std::abs(c.blue() - colour.blue()) < tolerance)
                ++n;
        }
    return n;
}

int series_pixels(const QImage& image)
{
    return pixels_near(image, QColor(5, 94, 162), 40);
}

// Pixels of the grey "No signal" note in the middle of the picture, where
// no axis text is.
int note_pixels(const QImage& image)
{
    const QRect middle(image.width() * 3 / 10, image.height() * 3 / 10, image.width() * 2 / 5, image.height() * 2 / 5);
    return pixels_near(image, QColor(96, 96, 96), 12, middle);
}

QVector<QPointF> spectrum_points()
{
    QVector<QPointF> points;
    for (int f = 5000; f <= 96000; f += 500)
        points.append(QPointF(f, 40 + 10 * std::sin(f / 7000.0)));
    return points;
}

// What the detail processor sends for a silent recording: a flat line at
// its floor and an empty level range.
QVector<QPointF> silent_points()
{
    QVector<QPointF> points;
    for (int f = 5000; f <= 96000; f += 500)
        points.append(QPointF(f, 0));
    return points;
}

void loud_charts(report_plot_obj& plot)
{
    QVector<QPointF> loud = spectrum_points();
    for (QPointF& p : loud)
        p.ry() += 60;
    plot.update_wave_fft(loud, 12000, 48000, 95, 115);
    QVector<QPointF> scatter;
    for (int i = 0; i < 100; ++i)
        scatter.append(QPointF(i * 3.6, 0.9));
    plot.update_wave_prpd(scatter, 0, 0, 0, 0, 1, 3, 90);
}

} // namespace

TEST(report_plot, pictures_have_their_cells_aspect_at_print_resolution)
{
    struct cell_case { bool leak; double height_pt; };
    for (const cell_case c : {cell_case{false, k_discharge_chart_height_pt}, cell_case{true, k_leak_chart_height_pt}}) {
        SCOPED_TRACE(c.leak);
        report_plot_obj plot;
        plot.begin_recording(c.leak);
        plot.update_wave_fft(spectrum_points(), 5000, 96000, 25, 55);
        const QImage spectrum = plot.spectrum_image();
        const QImage prpd = plot.prpd_image();
        // Width and height each at 200 dpi or more for the cell's points,
        // and the same shape as the cell to within a pixel.
        EXPECT_GE(spectrum.width(), 200 * k_report_chart_width_pt / 72);
        EXPECT_GE(spectrum.height(), 200 * c.height_pt / 72);
        EXPECT_NEAR(spectrum.width() * c.height_pt / k_report_chart_width_pt, spectrum.height(), 1.0);
        // The scatter is only in the discharge report, in its 380 × 80 cell.
        EXPECT_NEAR(prpd.width() * k_discharge_chart_height_pt / k_report_chart_width_pt, prpd.height(), 1.0);
        EXPECT_EQ(prpd.width(), spectrum.width());
    }
}

TEST(report_plot, axes_name_their_units_and_count_kilohertz_above_10_khz)
{
    struct axis_case {
        double x0, x1;
        const char* frequency;
        bool signal;
    };
    const axis_case cases[] = {
        {5000, 96000, "Frequency (kHz)", true},
        {2000, 10000, "Frequency (Hz)", true},
        {2000, 10001, "Frequency (kHz)", true},
        {5000, 96000, "Frequency (kHz)", false},
    };
    for (const axis_case& c : cases) {
        SCOPED_TRACE(c.x1);
        report_plot_obj plot;
        plot.begin_recording(false);
        EXPECT_FALSE(plot.spectrum_has_signal()) << "none before a spectrum";
        plot.update_wave_fft(c.signal ? spectrum_points() : silent_points(), c.x0, c.x1, c.signal ? 25 : 0,
                             c.signal ? 55 : 0);
        EXPECT_EQ(plot.spectrum_has_signal(), c.signal);
        EXPECT_EQ(plot.axis_titles(),
                  (QStringList{c.frequency, QString::fromUtf8("dB re 20 µPa"), QString::fromUtf8("Phase (°)"),
                               "Amplitude"}));
    }
}

TEST(report_plot, a_silent_recording_after_a_loud_one_draws_as_if_reported_alone)
{
    report_plot_obj alone;
    alone.begin_recording(false);
    alone.update_wave_fft(silent_points(), 5000, 96000, 0, 0);
    alone.update_wave_prpd({}, 0, 0, 0, 0, 0, 0, 0);

    report_plot_obj reused;
    reused.begin_recording(false);
    loud_charts(reused);
    const QImage loud_spectrum = reused.spectrum_image();
    EXPECT_GT(series_pixels(loud_spectrum), 200);
    EXPECT_EQ(note_pixels(loud_spectrum), 0);
    reused.begin_recording(false);
    reused.update_wave_fft(silent_points(), 5000, 96000, 0, 0);
    reused.update_wave_prpd({}, 0, 0, 0, 0, 0, 0, 0);

    EXPECT_TRUE(reused.spectrum_image() == alone.spectrum_image()) << "the loud recording's axes stayed";
    EXPECT_TRUE(reused.prpd_image() == alone.prpd_image()) << "the loud recording's points stayed";
    for (const QImage& image : {alone.spectrum_image(), alone.prpd_image()}) {
        EXPECT_EQ(series_pixels(image), 0) << "a silent recording draws no line at 0 dB";
        EXPECT_GT(note_pixels(image), 100) << "an empty chart says so";
    }
}

TEST(report_plot, charts_update_save_both_pictures_and_hand_back_the_classification)
{
    test_home home;
    report_plot_obj plot;
    QSignalSpy updates(&plot, &report_plot_obj::update_one_plot);
    QSignalSpy finished(&plot, &report_plot_obj::save_report_plot_finish);

    const int empty_scatter = series_pixels(plot.prpd_image());
    EXPECT_EQ(empty_scatter, 0) << "the dummy point lies below the plot area";
    EXPECT_EQ(series_pixels(plot.spectrum_image()), 0);

    plot.update_wave_fft(spectrum_points(), 5000, 96000, 25, 55);
    QVector<QPointF> scatter;
    for (int i = 0; i < 200; ++i)
        scatter.append(QPointF(i * 1.8, 0.5 + 0.4 * std::sin(i / 10.0)));
    plot.update_wave_prpd(scatter, 0, 0, 0, 0, 2, 1, 37.5);
    EXPECT_EQ(updates.count(), 2);
    EXPECT_GT(series_pixels(plot.spectrum_image()), 200);
    EXPECT_GT(series_pixels(plot.prpd_image()), 200);

    plot.save_report_plot(home.wpath());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 2);
    EXPECT_EQ(finished.at(0).at(1).toInt(), 1);
    EXPECT_DOUBLE_EQ(finished.at(0).at(2).toDouble(), 37.5);
    for (const char* name : {"/report_spectrum.jpg", "/report_prpd.jpg"}) {
        SCOPED_TRACE(name);
        QImageReader reader(home.path() + name);
        EXPECT_EQ(reader.format(), "jpeg");
        // The discharge cell, 380 × 80 pt, at the charts' resolution.
        EXPECT_EQ(reader.size(), QSize(report_chart_pixels(380), report_chart_pixels(80)));
    }
}

TEST(report_plot, a_failed_save_is_logged_and_still_finishes)
{
    test_home home;
    const std::wstring log_path = home.wpath() + L"/log.txt";
    ASSERT_EQ(log_open(log_path, k_log_size_limit), 0);
    {
        report_plot_obj plot;
        QSignalSpy finished(&plot, &report_plot_obj::save_report_plot_finish);
        plot.save_report_plot(home.wpath() + L"/missing/folder");
        EXPECT_EQ(finished.count(), 1);
    }
    log_close();
    const QByteArray log = read_test_file(QString::fromStdWString(log_path));
    EXPECT_TRUE(log.contains("report_plot_obj::report_plot_obj"));
    EXPECT_TRUE(log.contains("save_report_plot 0 0"));
    EXPECT_TRUE(log.contains("report_plot_obj exit"));
}

TEST(report_plot, the_handshake_saves_on_the_second_chart_and_then_sets_the_flag)
{
    test_home home;
    report_plot_obj plot;
    report_chart_exchange exchange;
    report_chart_handshake handshake(&plot, &exchange);
    std::vector<std::wstring> saves;
    QObject::connect(&handshake, &report_chart_handshake::save_report_plot,
                     [&saves](const std::wstring& folder) { saves.push_back(folder); });

    data_info record;
    record.data_path = home.wpath();
    handshake.report_one_new_data(record);
    EXPECT_EQ(handshake.plot_count(), 0);
    plot.update_wave_fft(spectrum_points(), 5000, 96000, 25, 55);
    EXPECT_EQ(saves.size(), 0u);
    EXPECT_FALSE(exchange.charts_saved.load());
    plot.update_wave_prpd({QPointF(90, 0.5)}, 0, 0, 0, 0, 1, 2, 80.0);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves.at(0), home.wpath());
    EXPECT_TRUE(exchange.charts_saved.load());
    EXPECT_EQ(exchange.discharge_type, 1);
    EXPECT_EQ(exchange.discharge_malfunction_grade, 2);
    EXPECT_DOUBLE_EQ(exchange.discharge_acceptance, 80.0);
    EXPECT_TRUE(exchange.signal) << "the spectrum held one";
    EXPECT_TRUE(QFile::exists(home.path() + "/report_prpd.jpg"));

    // A new recording starts the count again.
    exchange.charts_saved = false;
    data_info next;
    next.data_path = home.wpath() + L"/other";
    handshake.report_one_new_data(next);
    plot.update_wave_fft(spectrum_points(), 5000, 96000, 25, 55);
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_FALSE(exchange.charts_saved.load());
}
