// Renders the detail window for a family-0 discharge recording, a family-2
// recording (also with the fixed colour scale, a zoomed spectrum and the
// value under the cursor), a family-3 video recording and a family-0 leak
// recording, in
// English and Chinese, to PNG files in the test's temporary folder, copied
// to <build>/screenshots so the look can be checked by eye, and checks that
// each shows the house title bar and a painted spectrogram.
#include "tests/ui/detail_fixture.h"

#include "ui/data_detail_widget.h"
#include "ui/data_detail_widget_charts.h"

#include <QChart>
#include <QXYSeries>
#include <QCheckBox>
#include <QMouseEvent>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

TEST_F(detail_test, screenshots_of_the_families)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    screenshot_font font;

    recording_plan discharge = detail_plan(0, 0, 60);
    discharge.signal.kind = sample_signal::discharge_narrow;
    discharge.signal.amplitude = 0.8;
    discharge.signal.background = 0.05;
    recording_plan audiomap = detail_plan(2, 0, 60);
    audiomap.signal.kind = sample_signal::discharge_wide;
    audiomap.signal.background = 0.002;
    audiomap.signal.phase = 60;
    audiomap.prpd_peak_warning = -100;
    recording_plan video = detail_plan(3, 0, 60);
    video.signal.kind = sample_signal::noise;
    video.signal.amplitude = 0.05;
    video.signal.extra_tones = {{9000, 0.4, 0}};
    recording_plan leak = detail_plan(0, 0, 60);
    leak.leak = true;
    leak.signal.kind = sample_signal::noise;
    leak.signal.amplitude = 0.3;
    leak.header_extras = {{"leak_pressure", "687500"}, {"leak_temperature", "296.75"}};
    struct shot { const char* name; recording_plan plan; };
    const shot shots[] = {{"detail_family0_discharge", discharge}, {"detail_family2", audiomap},
                          {"detail_family3_video", video}, {"detail_family0_leak", leak}};

    int n = 0;
    for (const QString& suffix : k_screenshot_languages) {
        shown_language language(suffix);
        ASSERT_TRUE(language.ready());
        for (const shot& s : shots) {
            std::vector<data_info> records = add_data_set("set_" + std::to_string(n++), {s.plan});
            data_detail_widget* window = open(records, 0);
            const QImage image = window->grab().toImage();
            keep_screenshot(image, folder.path(), s.name + suffix);
            EXPECT_EQ(image.pixelColor(5, 5), k_title_blue) << s.name;
            auto* stft = child<QWidget>(window, "stft_label");
            ASSERT_NE(stft, nullptr);
            const QPoint centre = stft->mapTo(window, stft->rect().center());
            // Every colour of the map, and a blend of neighbours in it, is
            // vivid: one channel high, one low; never the grey of an empty
            // or unpainted chart.
            const QColor seen = image.pixelColor(centre);
            const int high = std::max({seen.red(), seen.green(), seen.blue()});
            const int low = std::min({seen.red(), seen.green(), seen.blue()});
            EXPECT_GE(high - low, 120) << s.name << " " << seen.name().toStdString();
            if (s.name == std::string("detail_family2")) {
                // The reading aids: the fixed colour scale, a zoomed
                // spectrum and the value under the cursor.
                child<QCheckBox>(window, "stft_fixed_scale_box")->setChecked(true);
                ASSERT_TRUE(wait_runs(runs() + 1));
                auto* fft = child<detail_chart>(window, "fft_chart_view");
                fft->zoom_x(0.2, 10000);
                QCoreApplication::processEvents();  // the axis's layout request
                const QPointF at = fft->chart()->mapToPosition(QPointF(12000, 40), fft->series());
                QMouseEvent over(QEvent::MouseMove, QPointF(fft->mapFromScene(fft->chart()->mapToScene(at))),
                                 Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(fft->viewport(), &over);
                EXPECT_FALSE(fft->readout_text().isEmpty());
                keep_screenshot(window->grab().toImage(), folder.path(),
                                s.name + QStringLiteral("_reading_aids") + suffix);
            }
            close(window);
        }
    }
}
