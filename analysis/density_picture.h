// How a pulse density is drawn, in the detail window and in the report
// alike: viridis over log(1 + count), row 0 (the lowest amplitude) at the
// bottom, the mains sine faint over the cells, and a colour key beside the
// plot with ticks at 0, the decades and the highest count. Only the sizes
// differ (screen pixels against print resolution), so both pass their own
// density_style. Pure functions and painting on the caller's painter; any
// thread that owns the painter's device.
#pragma once

#include "analysis/prpd_density.h"

#include <QFont>
#include <QImage>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;
class QRectF;

// Viridis, the perceptually uniform map (dark violet to yellow), at t in
// 0 … 1 (held to it).
QRgb viridis_rgb(double t);
// Where a count sits on the colour scale: log(1 + count) / log(1 + peak),
// 0 for an empty pattern.
double density_scale_position(std::uint32_t count, std::uint32_t peak);
// The pattern as an image of bins × rows pixels, row 0 (the lowest
// amplitude) at the bottom; null for a pattern without cells.
QImage density_image(const prpd_density& density);

// The counts the key labels for a bar `bar_height` long: 0, the decades up
// to the highest count, and the highest count itself where it lies at
// least `min_gap` from the last decade.
std::vector<std::uint32_t> density_key_ticks(std::uint32_t peak, double bar_height, double min_gap);

// The sizes of one drawing, in the painter's units.
struct density_style {
    double unit = 1;    // the length of one screen pixel: lines, gaps and ticks scale with it
    QFont font;         // the key's numbers and name
};

// The cells scaled into `area` without smoothing (the first colour of the
// map where `image` is null), the mains sine over one cycle faintly over
// them, and the plot's frame.
void paint_density(QPainter& painter, const QRectF& area, const QImage& image, const density_style& style);
// The colour key in the `room` right of `area`: the ramp beside the plot,
// its ticks and numbers, and `name` along the room's right edge.
void paint_density_key(QPainter& painter, const QRectF& area, double room, std::uint32_t peak, const QString& name,
                       const density_style& style);
// The room paint_density_key needs for `peak` in `style`.
double density_key_room(std::uint32_t peak, const density_style& style);
