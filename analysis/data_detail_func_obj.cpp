/*
 * Takes one request at a time through loading, parallel computation and signals. Other threads add
 * to the queue or set display values under mutex_; update_data copies what it needs under that
 * lock and then works without it. The load fills the frames and the context, the sections write
 * into one detail_work, and the assessment follows them before the results are emitted. That
 * detail_work lives as long as the object, so update_data and data_detail_close must not overlap.
 */
#include "analysis/data_detail_func_obj.h"

#include "analysis/detail_sections.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "recording/data_frame.h"

#include <QMutexLocker>

namespace {

// Older requests are dropped unprocessed: only the newest matters when the
// user steps quickly through recordings. The caller holds the queue's lock.
data_info take_newest(std::vector<data_info>& queue)
{
    // Three adds before the first update_data leave the two later calls an empty queue; they get
    // this default record.
    data_info request;
    if (queue.empty()) {
        log_printf("data_detail_func_obj::update_data empty");
    } else {
        request = queue.back();
        queue.clear();
    }
    return request;
}

// Each section writes only its own members of `w`; the frames are shared
// read-only.
void run_sections(detail_work& w, const detail_context& context)
{
#pragma omp parallel sections num_threads(5)
    {
#pragma omp section
        run_spectrum_section(w, context);
#pragma omp section
        run_stft_section(w, context);
#pragma omp section
        run_prpd_section(w, context);
#pragma omp section
        run_wave_section(w, context);
#pragma omp section
        run_picture_section(w, context);
    }
}

// The spectrum's level range with a 5 % margin each side; 0 … 0 when there
// is no spectrum.
void spectrum_y_range(const detail_work& w, double& y0, double& y1)
{
    // y0 and y1 stay untouched here, so the caller must start them at 0.
    if (w.spectrum.isEmpty())
        return;
    const double span = double(w.spectrum_max) - double(w.spectrum_min);
    // A spectrum from -20 to 80 dB spans 100 and gets the range -25 … 85.
    y0 = w.spectrum_min - 0.05 * span;
    y1 = w.spectrum_max + 0.05 * span;
}

} // namespace

data_detail_func_obj::data_detail_func_obj() : work_(std::make_unique<detail_work>())
{
    // Queued signals copy their arguments by registered type, so these must be known before the
    // first emit.
    qRegisterMetaType<QVector<QPointF>>("QVector<QPointF>");
    qRegisterMetaType<data_info>("data_info");
    qRegisterMetaType<prpd_density>("prpd_density");
    qRegisterMetaType<discharge_criticality>("discharge_criticality");
    log_printf("data_detail_func_obj::data_detail_func_obj");
}

// Defined here because unique_ptr needs the full detail_work to delete it, and the header only
// declares that type.
data_detail_func_obj::~data_detail_func_obj()
{
    work_.reset();
    log_printf("data_detail_func_obj exit");
}

void data_detail_func_obj::data_detail_handle_add(const data_info& info)
{
    log_printf("data_detail_handle_add %s", utf8_from_wide(info.data_path).c_str());
    {
        QMutexLocker lock(&mutex_);
        queue_.push_back(info);
    }
    log_printf("data_detail_handle_add");
}

void data_detail_func_obj::set_display_size(int width, int height)
{
    QMutexLocker lock(&mutex_);
    display_width_ = width;
    display_height_ = height;
}

void data_detail_func_obj::set_stft_span(double span_db)
{
    // A run that has already copied its values keeps them; the next one sees the change.
    QMutexLocker lock(&mutex_);
    stft_span_db_ = span_db;
}

void data_detail_func_obj::data_detail_close()
{
    close_detail_video(*work_);
}

void data_detail_func_obj::update_data(int func)
{
    log_printf("data_detail_func_obj::update_data0");
    const double start = detail_clock();

    data_info request;
    int display_height = 0;
    double stft_span_db = 0;
    {
        // Held only for the copies, so threads adding requests do not wait for a computation.
        QMutexLocker lock(&mutex_);
        request = take_newest(queue_);
        display_height = display_height_;
        stft_span_db = stft_span_db_;
    }

    std::vector<data_frame> frames;
    detail_context context;
    // A failed load ends the call before any signal.
    if (!detail_load(request, display_height, frames, context))
        return;
    // Set after the load and before the sections, which take the context as const.
    context.func = func;
    context.stft_span_db = stft_span_db;

    detail_work& w = *work_;
    run_sections(w, context);
    // The parallel block joins before run_sections returns, so the assessment has w to itself.
    detail_assess(w, context);
    // The signals go out once every section is done, from this thread.
    request.discharge_type = w.discharge_type;
    request.discharge_malfunction_grade = w.discharge_malfunction_grade;
    request.discharge_acceptance = w.discharge_acceptance;
    const double t1 = context.t0 + context.duration;

    if (func == 0) {
        emit update_wave(w.wave, context.t0, t1, -w.wave_amplitude, w.wave_amplitude);
        log_printf("emit update_wave %f", w.wave_amplitude);
    }

    double y0 = 0, y1 = 0;
    spectrum_y_range(w, y0, y1);
    emit update_wave_fft(w.spectrum, w.spectrum_first, w.spectrum_last, y0, y1);
    log_printf("emit update_wave_fft");

    if (func == 0) {
        if (w.stft_cleared) {
            emit update_stft_clear();
            log_printf("emit update_stft_clear");
        } else {
            emit update_stft_levels(w.stft_scale.low_db, w.stft_scale.high_db, w.stft_scale.above_floor);
            emit update_stft(w.stft_image, w.stft_out.width, w.stft_out.height, context.t0, t1,
                             context.range_start_hz, context.range_end_hz);
            log_printf("emit update_stft");
        }
    }

    emit update_prpd_pattern(w.density, w.criticality);
    log_printf("emit update_prpd_pattern %d Hz %lld cycles score:%d", w.density.mains_hz,
               (long long)w.density.cycles, w.criticality.assessable ? w.criticality.score : -1);
    emit update_wave_prpd(w.prpd_points, 0.0, 0.0, 0.0, 0.0, request.discharge_type,
                          request.discharge_malfunction_grade, request.discharge_acceptance);
    log_printf("emit update_wave_prpd");

    if (w.pictures_emitted) {
        for (std::size_t j = 0; j < w.pictures.size(); ++j)
            emit update_pic(int(j), w.pictures[j], j == 0);
        // The signals took the images by value; clearing keeps them from staying in w until the
        // next request.
        w.pictures.clear();
    }

    frames.clear();
    log_printf("update_data finish %.3f f:%.3f s:%.3f p:%.3f w:%.3f p:%.3f", detail_clock() - start,
               w.time_spectrum, w.time_stft, w.time_prpd, w.time_wave, w.time_pictures);
}
