// The detail processor: turns one recording into the waveform, averaged
// spectrum, spectrogram, discharge pattern with its classification, and the
// photo or video pictures that the detail window and the report charts show.
// Its owner moves it to a QThread of its own; requests are queued from any
// thread with data_detail_handle_add and run by the update_data slot, which
// processes only the newest request. The five computations of a request run
// side by side; every result leaves by a queued signal emitted from the
// worker thread once all of them are done. Failures are logged and give
// empty results, never an error signal.
#pragma once

#include "analysis/criticality.h"
#include "analysis/prpd_density.h"
#include "recording/data_info.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QVector>
#include <memory>
#include <vector>

struct detail_work;

class data_detail_func_obj : public QObject {
    Q_OBJECT
public:
    data_detail_func_obj();
    ~data_detail_func_obj() override;

    // Any thread: queues a copy of the record; the caller then invokes
    // update_data (by a queued signal). The record carries data_path,
    // dir_name, device_family, data_type, fs, dd_start_frame_idx, distance,
    // analysis_frame_count, picture_count, frame_num, freqRangeStart,
    // freqRangeEnd and mains_hz (50, 60 or k_mains_auto).
    void data_detail_handle_add(const data_info& info);
    // Any thread: the spectrogram view's size in pixels; the height is the
    // row count the image is reduced to (0 keeps the native rows).
    void set_display_size(int width, int height);
    // Any thread: paint the spectrogram over span_db from its noise floor,
    // so that recordings compare; 0 (the default) paints each over its own
    // range.
    void set_stft_span(double span_db);

public slots:
    // func 0: waveform, spectrum, spectrogram, discharge pattern, pictures;
    // func 1: spectrum and discharge pattern, plus saving the camera picture
    // of families 0–2 as grab_cam.jpg.
    void update_data(int func);
    // Closes the open video and forgets its path.
    void data_detail_close();

signals:
    // Points (s, Pa); x from t0 to t0 + duration, y from -A to +A.
    void update_wave(QVector<QPointF> points, double x0, double x1, double y0, double y1);
    // Points (Hz, dB); first and last frequency, y range with a 5 % margin.
    void update_wave_fft(QVector<QPointF> points, double x0, double x1, double y0, double y1);
    // The pulse density of every complete mains cycle (with the mains
    // frequency it was folded on) and the criticality of the finding; sent
    // just before update_wave_prpd.
    void update_prpd_pattern(prpd_density density, discharge_criticality criticality);
    // Points (degrees, 0 … 1); four zeros, then the classification.
    void update_wave_prpd(QVector<QPointF> points, double x0, double x1, double y0, double y1,
                          int discharge_type, int discharge_malfunction_grade,
                          double discharge_acceptance);
    // RGB888 image of width columns and height rows (null when either is
    // 0); time t0 … t1 s, frequency f0 … f1 Hz.
    void update_stft(QImage image, int width, int height, double t0, double t1, double f0, double f1);
    // The spectrogram's colour scale in dB, sent just before update_stft:
    // its own range (ten times the log10 power of the sample values), or
    // 0 … span above its noise floor.
    void update_stft_levels(double low_db, double high_db, bool above_floor);
    // Fewer than two frames: no spectrogram.
    void update_stft_clear();
    // Picture index (0-based), the picture (may be null), true for index 0.
    void update_pic(int index, QImage image, bool is_preview);

private:
    QMutex mutex_;                    // guards queue_, the display size and the span
    std::vector<data_info> queue_;
    int display_width_ = 0;
    int display_height_ = 0;
    double stft_span_db_ = 0;
    std::unique_ptr<detail_work> work_;
};
