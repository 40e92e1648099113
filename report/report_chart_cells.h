// The report's chart cells in points, as the templates lay them out, and
// the resolution their pictures are drawn at: the chart renderer draws
// each picture at its cell's aspect ratio, the fillers insert it at the
// cell's size, so nothing is stretched.
#pragma once

constexpr double k_report_chart_width_pt = 380;
constexpr double k_discharge_chart_height_pt = 80;  // discharge scatter and spectrum
constexpr double k_leak_chart_height_pt = 100;      // the leak report's one spectrum
constexpr int k_report_chart_dpi = 240;

// Pixels of a cell side of `points` at k_report_chart_dpi.
constexpr int report_chart_pixels(double points)
{
    return static_cast<int>(points * k_report_chart_dpi / 72.0 + 0.5);
}
