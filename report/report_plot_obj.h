// The two report charts of one recording, the averaged spectrum and the
// discharge pattern (the pulse density with its colour key, drawn as the
// detail window draws it: density_picture.h), at their report cell's
// aspect ratio and print resolution (report_chart_cells.h), saved as JPEG
// pictures into the recording's folder for the report task. A QObject of
// the GUI thread (its chart views are widgets; they are never shown and
// draw with the raster engine). Series arrive by queued connections from
// the detail processor; a failed save is only logged, and the finish
// signal is emitted regardless, so that the report never waits in vain.
#pragma once

#include "analysis/criticality.h"
#include "analysis/prpd_density.h"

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

    // The two charts as they would be saved now: the pattern at the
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
    // The pattern and the criticality that came for the recording begun
    // (a pattern without cells and not assessable until then).
    const prpd_density& density() const { return density_; }
    const discharge_criticality& criticality() const { return criticality_; }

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
    // The pulse density and the criticality, sent by the processor just
    // before update_wave_prpd: the pattern picture draws the density, or
    // "No signal" where it has no cycle or the finding is not assessable.
    // Not a chart update of its own: the scatter's signal counts for both.
    void update_prpd_pattern(prpd_density density, discharge_criticality criticality);
    // The discharge classification, which the finish hands back. The
    // scatter and the four ranges are not drawn: the picture is the
    // density's.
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
    void show_pattern(prpd_density density, discharge_criticality criticality);

    struct charts;
    std::unique_ptr<charts> charts_;
    int discharge_type_ = 0;
    int discharge_malfunction_grade_ = 0;
    double discharge_acceptance_ = 0;
    bool has_signal_ = false;
    prpd_density density_;
    discharge_criticality criticality_;
};
