/*
 * Takes one recording at a time through the renderer by signals: a new recording zeroes the count,
 * chart updates raise it until the save is requested, and the finish copies the results into the
 * exchange. The slots share `record_` and `plot_count_`, so a recording has to be announced before
 * its charts update.
 */
#include "report/report_chart_handshake.h"

#include "analysis/data_detail_func_obj.h"
#include "report/report_chart_exchange.h"
#include "report/report_plot_obj.h"

report_chart_handshake::report_chart_handshake(report_plot_obj* plot, report_chart_exchange* exchange,
                                               QObject* parent)
    : QObject(parent), plot_(plot), exchange_(exchange)
{
    connect(plot, &report_plot_obj::update_one_plot, this, &report_chart_handshake::report_update_one_plot);
    connect(plot, &report_plot_obj::save_report_plot_finish, this, &report_chart_handshake::save_report_plot_finish);
    connect(this, &report_chart_handshake::save_report_plot, plot, &report_plot_obj::save_report_plot);
    connect(this, &report_chart_handshake::begin_recording, plot, &report_plot_obj::begin_recording);
}

void report_chart_handshake::report_one_new_data(data_info d)
{
    // Stored before the signal: over a direct connection the renderer's slot runs inside the emit,
    // and an update it raises already counts for this recording.
    record_ = std::move(d);
    plot_count_ = 0;
    emit begin_recording(record_.freq_select == 1);
}

void report_chart_handshake::report_update_one_plot()
{
    if (++plot_count_ >= 2)
        emit save_report_plot(record_.data_path);
}

void report_chart_handshake::save_report_plot_finish(int discharge_type, int discharge_malfunction_grade,
                                                     double discharge_acceptance)
{
    if (!exchange_)
        return;
    exchange_->discharge_type = discharge_type;
    exchange_->discharge_malfunction_grade = discharge_malfunction_grade;
    exchange_->discharge_acceptance = discharge_acceptance;
    exchange_->signal = plot_->spectrum_has_signal();
    exchange_->criticality_assessable = plot_->criticality().assessable;
    exchange_->criticality_score = plot_->criticality().score;
    // 0 Hz for a pattern without complete cycles, whatever its density holds.
    exchange_->mains_hz = plot_->density().cycles > 0 ? plot_->density().mains_hz : 0;
    exchange_->cycles = plot_->density().cycles;
    // The exchange publishes the plain writes above; moved up, it would let the task read
    // half-filled results.
    exchange_->charts_saved.exchange(true);
}

// Dropping the returned handles does not disconnect anything; a second call with the first still
// connected would deliver each result twice.
std::vector<QMetaObject::Connection> connect_report_charts(data_detail_func_obj* detail, report_plot_obj* plot)
{
    return {
        QObject::connect(detail, &data_detail_func_obj::update_wave_fft, plot, &report_plot_obj::update_wave_fft),
        QObject::connect(detail, &data_detail_func_obj::update_prpd_pattern, plot,
                         &report_plot_obj::update_prpd_pattern),
        QObject::connect(detail, &data_detail_func_obj::update_wave_prpd, plot, &report_plot_obj::update_wave_prpd),
    };
}
