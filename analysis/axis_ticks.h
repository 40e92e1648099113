// Round tick values for a chart axis: steps of 1, 2 or 5 times a power of
// ten, labelled with as many decimals as the step needs, so that no label
// misstates the position of its tick. Used by the report charts and the
// detail window's charts. Pure function, safe from any thread.
#pragma once

#include <vector>

struct axis_ticks {
    std::vector<double> values;  // ascending, every one within [lo, hi]
    double step = 0;             // distance between neighbours, > 0
    int decimals = 0;            // digits after the point a label needs
    double first = 0;            // the largest multiple of step <= lo
    double last = 0;             // the smallest multiple of step >= hi
};

// At most `max_ticks` (at least 2) ticks inside [lo, hi], as many as the
// finest 1-2-5 step allows, and never fewer than three (two when
// max_ticks is 2): where the 1-2-5 step leaves fewer, the coarsest finer
// step of 1, 2, 2.5 or 5 that gives three, which may exceed max_ticks. lo and hi may come in either order. An empty
// range (lo == hi) is widened around its value to one step either side; a
// range that is not finite gives the ticks of 0 … 1.
axis_ticks nice_ticks(double lo, double hi, int max_ticks);
