// The detail window's phase chart: the pulse density of every complete
// mains cycle (phase 0–360° against normalised amplitude, each cell
// coloured by its count on a logarithmic viridis scale, with a colour key
// labelled "pulses" and the mains sine drawn faintly over it), or, by its
// switch, the occupancy scatter of the last cycles. The density is drawn as
// one scaled image per paint, not one item per cell, by the rule the
// report's pattern picture shares (analysis/density_picture.h). GUI thread
// only.
#pragma once

#include "analysis/prpd_density.h"
#include "ui/data_detail_widget_charts.h"

#include <QImage>

class QToolButton;

class phase_pattern_chart : public detail_chart {
    Q_OBJECT
public:
    explicit phase_pattern_chart(QWidget* parent);

    void set_density(const prpd_density& density);
    const prpd_density& density() const { return density_; }
    // Density (the default) or the scatter; the switch's buttons follow.
    void show_density(bool on);
    bool density_shown() const { return density_shown_; }

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply_mode();
    void place_switch();

    prpd_density density_;
    QImage image_;
    bool density_shown_ = true;
    QToolButton* density_button_ = nullptr;
    QToolButton* scatter_button_ = nullptr;
};
