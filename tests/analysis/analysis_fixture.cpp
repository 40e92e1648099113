/*
 * Gives the analysis tests a temporary home with sample recordings and a readable log, and turns
 * the detail processor's asynchronous signals into one plain result. A request is handed over
 * first, then processed in the worker's thread, and the collected signals are returned once the
 * queue has been waited for.
 */
#include "tests/analysis/analysis_fixture.h"

#include "analysis/recording_load.h"
#include "core/log.h"
#include "recording/data_info.h"
#include "tests/support/log_capture.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

analysis_home::analysis_home()
{
    log_path_ = (home_.path() + "/TAqsViewer.txt").toStdWString();
    log_open(log_path_, k_log_size_limit);
}

analysis_home::~analysis_home()
{
    // The body runs before the members are destroyed, so the log is closed while its home folder
    // still exists.
    log_close();
}

std::wstring analysis_home::recording(const std::string& name, const recording_plan& plan,
                                      sample_result* result)
{
    const std::wstring folder = (home_.path() + "/set/" + QString::fromStdString(name)).toStdWString();
    const int ret = write_sample_recording(folder, plan, result);
    // A failed write is recorded without ending the test, and the folder path is returned either
    // way.
    EXPECT_EQ(ret, 0) << name;
    return folder;
}

std::string analysis_home::log() const
{
    QFile f(QString::fromStdWString(log_path_));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

int analysis_home::log_count(const std::string& text) const
{
    return occurrences(log(), text);
}

data_info record_of(const std::wstring& folder, int start, int frames, int pictures)
{
    data_info r;
    EXPECT_EQ(load_recording_record(folder, r), 0);
    // Set after the load, so the caller's range and picture count replace whatever the load filled
    // in.
    r.dd_start_frame_idx = start;
    r.analysis_frame_count = frames;
    r.picture_count = pictures;
    return r;
}

detail_signals detail_harness::run(const std::vector<data_info>& requests, int func, int display_height)
{
    detail_signals s;
    // Receiver of every connection. It lives in the calling thread, so signals emitted in the
    // worker's thread are queued to it and the lambdas change s without a lock. Declared after s,
    // it is destroyed first, which ends the connections.
    QObject context;
    using w = data_detail_func_obj;
    QObject::connect(worker(), &w::update_wave, &context,
                     [&s](QVector<QPointF> p, double a, double b, double c, double d) {
                         ++s.wave;
                         s.wave_points = p;
                         s.wave_range[0] = a, s.wave_range[1] = b, s.wave_range[2] = c, s.wave_range[3] = d;
                     });
    QObject::connect(worker(), &w::update_wave_fft, &context,
                     [&s](QVector<QPointF> p, double a, double b, double c, double d) {
                         ++s.fft;
                         s.fft_points = p;
                         s.fft_range[0] = a, s.fft_range[1] = b, s.fft_range[2] = c, s.fft_range[3] = d;
                     });
    QObject::connect(worker(), &w::update_stft, &context,
                     [&s](QImage image, int width, int height, double a, double b, double c, double d) {
                         ++s.stft;
                         s.stft_image = image;
                         s.stft_width = width;
                         s.stft_height = height;
                         s.stft_range[0] = a, s.stft_range[1] = b, s.stft_range[2] = c, s.stft_range[3] = d;
                     });
    QObject::connect(worker(), &w::update_stft_clear, &context, [&s]() { ++s.stft_clear; });
    QObject::connect(worker(), &w::update_wave_prpd, &context,
                     [&s](QVector<QPointF> p, double, double, double, double, int type, int grade,
                          double acceptance) {
                         ++s.prpd;
                         s.prpd_points = p;
                         s.discharge_type = type;
                         s.grade = grade;
                         s.acceptance = acceptance;
                     });
    QObject::connect(worker(), &w::update_prpd_pattern, &context,
                     [&s](prpd_density density, discharge_criticality criticality) {
                         ++s.pattern;
                         // Tests the PRPD count at the moment of arrival: true if no
                         // update_wave_prpd has come yet, false once one has. A later pattern
                         // signal overwrites it.
                         s.pattern_before_prpd = s.prpd == 0;
                         s.density = density;
                         s.criticality = criticality;
                     });
    // Pictures are appended, one entry to each of the three lists, so an index refers to the same
    // picture in all of them; the other signals keep only their latest data.
    QObject::connect(worker(), &w::update_pic, &context, [&s](int index, QImage image, bool preview) {
        s.picture_index.push_back(index);
        s.pictures.push_back(image);
        s.preview.push_back(preview);
    });
    // Display height and records are passed by direct calls before update_data is queued, so the
    // request is complete when the worker starts on it.
    worker()->set_display_size(0, display_height);
    for (const data_info& r : requests)
        worker()->data_detail_handle_add(r);
    QMetaObject::invokeMethod(worker(), "update_data", Qt::QueuedConnection, Q_ARG(int, func));
    wait_for_queued(worker());
    return s;
}

void detail_harness::close_video()
{
    // Queued by name so that it runs in the worker's own thread, after the calls already waiting
    // there.
    QMetaObject::invokeMethod(worker(), "data_detail_close", Qt::QueuedConnection);
    wait_for_queued(worker());
}

int picture_marker(const QImage& image)
{
    if (image.isNull())
        return -1;
    // The marker is read from raw bytes, so other formats are converted to three bytes per pixel
    // first. The line stride is passed too because QImage pads lines to four bytes: 10 pixels take
    // 30 bytes but a stride of 32.
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    return sample_picture_marker(rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine());
}
