// The two report charts of one recording, the averaged spectrum and the
// phase-resolved discharge scatter, drawn at their report cell's aspect
// ratio and print resolution (report_chart_cells.h) and saved as JPEG
// pictures into the recording's folder for the report task. A QObject of
// the GUI thread (its chart views are widgets; they are never shown and
// draw with the raster engine). Series arrive by queued connections from
// the detail processor; a failed save is only logged, and the finish
// signal is emitted regardless, so that the report never waits in vain.
#pragma once

#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QVector>
#include <memory>
#include <string>

class QImage;

class report_plot_obj : public QObject {
    Q_OBJECT
public:
    explicit report_plot_obj(QObject* parent = nullptr);
    ~report_plot_obj() override;

    // The two charts as they would be saved now: the scatter at the
    // discharge cell's size, the spectrum at the cell of the report kind
    // given to begin_recording.
    QImage spectrum_image() const;
    QImage prpd_image() const;
    // The axis titles the two pictures carry now: frequency, level, phase,
    // amplitude.
    QStringList axis_titles() const;
    // Whether the last spectrum held a signal (spectrum_has_signal); false
    // until one arrives for the recording begun.
    bool spectrum_has_signal() const;

public slots:
    // A new recording: both charts back to their empty state (no points
    // shown, "No signal"), so that nothing of the previous recording shows;
    // `leak` picks the leak report's taller spectrum.
    void begin_recording(bool leak);
    // Ranges and points of the spectrum (Hz, dB), as the detail
    // processor's signal of the same name sends them. The axes get round
    // ticks inside the ranges, at least three each; frequencies above
    // 10 kHz are labelled in kHz. No finite point or an empty level range (a silent recording):
    // no line, "No signal".
    void update_wave_fft(QVector<QPointF> points, double x0, double x1, double y0, double y1);
    // The scatter (degrees, 0 … 1) and the discharge classification; the
    // four ranges are not used: the axes stay fixed. No point: "No signal".
    void update_wave_prpd(QVector<QPointF> points, double x0, double x1, double y0, double y1,
                          int discharge_type, int discharge_malfunction_grade, double discharge_acceptance);
    // Saves folder/report_spectrum.jpg and folder/report_prpd.jpg.
    void save_report_plot(std::wstring folder);

signals:
    // After each chart update.
    void update_one_plot();
    // After a save: the classification received with the last scatter.
    void save_report_plot_finish(int discharge_type, int discharge_malfunction_grade, double discharge_acceptance);

private:
    struct charts;
    std::unique_ptr<charts> charts_;
    int discharge_type_ = 0;
    int discharge_malfunction_grade_ = 0;
    double discharge_acceptance_ = 0;
    bool has_signal_ = false;
};
