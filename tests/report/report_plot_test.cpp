// The report chart renderer and the chart hand-shake, on real Qt Charts
// under the offscreen platform.
#include "core/log.h"
#include "report/report_chart_exchange.h"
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

// Pixels close to the series colour (5, 94, 162).
int series_pixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - 5) < 40 && std::abs(c.green() - 94) < 40 && std::abs(c.blue() - 162) < 40)
                ++n;
        }
    return n;
}

QVector<QPointF> spectrum_points()
{
    QVector<QPointF> points;
    for (int f = 5000; f <= 96000; f += 500)
        points.append(QPointF(f, 40 + 10 * std::sin(f / 7000.0)));
    return points;
}

} // namespace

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
        EXPECT_EQ(reader.size(), QSize(800, 400));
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
