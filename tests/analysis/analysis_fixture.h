// Shared pieces of the analysis tests: recordings from the sample writer in
// a private home folder, the program log of that folder, and a harness that
// runs the real detail processor in its own thread and collects its signals.
#pragma once

#include "analysis/data_detail_func_obj.h"
#include "core/worker_thread.h"
#include "tests/support/test_home.h"
#include "tools/sample_writer.h"

#include <QImage>
#include <QPointF>
#include <QVector>
#include <memory>
#include <string>
#include <vector>

struct data_info;

// A private home whose log is open for the test's lifetime.
class analysis_home {
public:
    analysis_home();
    ~analysis_home();

    // Writes a recording into <home>/set/<name>; fails the test on error.
    std::wstring recording(const std::string& name, const recording_plan& plan,
                           sample_result* result = nullptr);
    // The log written so far.
    std::string log() const;
    int log_count(const std::string& text) const;
    QString path() const { return home_.path(); }

private:
    test_home home_;
    std::wstring log_path_;
};

// The record of a recording folder, filled as the local import does.
data_info record_of(const std::wstring& folder, int start = 0, int frames = 50, int pictures = 6);

// What one request's signals delivered, in arrival order.
struct detail_signals {
    int wave = 0, fft = 0, stft = 0, stft_clear = 0, prpd = 0;
    QVector<QPointF> wave_points, fft_points, prpd_points;
    double wave_range[4] = {}, fft_range[4] = {};
    QImage stft_image;
    int stft_width = 0, stft_height = 0;
    double stft_range[4] = {};
    int discharge_type = -1, grade = -1;
    double acceptance = -1;
    int pattern = 0;              // update_prpd_pattern signals
    bool pattern_before_prpd = false;
    prpd_density density;
    discharge_criticality criticality;
    std::vector<int> picture_index;
    std::vector<QImage> pictures;
    std::vector<bool> preview;
};

// The processor in its own thread, driven as the detail window drives it.
class detail_harness {
public:
    data_detail_func_obj* worker() { return thread_.get(); }
    // Queues each record, then runs one update_data(func) and waits for it.
    detail_signals run(const std::vector<data_info>& requests, int func = 0, int display_height = 0);
    // Runs data_detail_close() in the worker's thread and waits.
    void close_video();

private:
    worker_thread<data_detail_func_obj> thread_{new data_detail_func_obj()};
};

// Frame number of a picture of the sample writer (-1 unreadable).
int picture_marker(const QImage& image);
