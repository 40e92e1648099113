// The GUI-thread side of a report run's chart hand-shake, shared by the
// main window and the command line: the report task announces each
// recording (report_one_new_data), the detail processor's two series reach
// the chart renderer, and on the second chart update this asks the
// renderer to save both pictures into the recording's folder; the
// renderer's finish hands the discharge results (with the criticality and
// the mains of the pattern) to the task and sets its charts-saved flag. Lives in the GUI thread with the renderer; the
// exchange belongs to the task worker and must outlive the run.
#pragma once

#include "recording/data_info.h"

#include <QObject>
#include <string>
#include <vector>

class data_detail_func_obj;
class report_plot_obj;
struct report_chart_exchange;

class report_chart_handshake : public QObject {
    Q_OBJECT
public:
    // Connects itself to the renderer (its chart updates and its finish)
    // and the renderer's save slot to itself.
    report_chart_handshake(report_plot_obj* plot, report_chart_exchange* exchange, QObject* parent = nullptr);

    const data_info& record() const { return record_; }
    int plot_count() const { return plot_count_; }

public slots:
    // The recording being charted: remembered, the chart count zeroed and
    // the renderer's charts started afresh for its report kind.
    void report_one_new_data(data_info d);
    // One chart updated; from the second on, the pictures are saved.
    void report_update_one_plot();
    // Results (whether the spectrum held a signal, the criticality and the
    // pattern's mains and cycles included) into the exchange, then its
    // flag, atomically.
    void save_report_plot_finish(int discharge_type, int discharge_malfunction_grade, double discharge_acceptance);

signals:
    // The stored record's folder.
    void save_report_plot(std::wstring folder);
    // A new recording; `leak` for a leak recording (freq_select 1).
    void begin_recording(bool leak);

private:
    report_plot_obj* const plot_;
    report_chart_exchange* const exchange_;
    data_info record_;
    int plot_count_ = 0;
};

// The processor's results a report's charts are drawn from (the spectrum,
// the pattern with its criticality, the scatter with the classification),
// connected to the renderer for the length of a run; the caller
// disconnects them when it ends.
std::vector<QMetaObject::Connection> connect_report_charts(data_detail_func_obj* detail, report_plot_obj* plot);
