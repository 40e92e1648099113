// What the GUI thread hands to a running report task once a recording's
// charts are saved: the discharge classification that came with them and
// the charts-saved flag, with the criticality and the mains frequency the
// pattern came with. The task clears the flag with an atomic exchange
// before each recording and polls it; the GUI thread writes the three
// results first and sets the flag last, so that the task sees them
// complete once it sees the flag.
#pragma once

#include <atomic>

struct report_chart_exchange {
    std::atomic<bool> charts_saved{false};
    int discharge_type = 0;
    int discharge_malfunction_grade = 0;
    double discharge_acceptance = 0;
    // Whether the spectrum held a signal (spectrum_has_signal); a recording
    // without is not assessable.
    bool signal = false;
    // The criticality of the finding (no score when not assessable), the
    // mains frequency the pattern was folded on (0 when none came) and the
    // complete cycles it counts. Plain values, like the rest: the task reads
    // them only once it has seen the flag.
    bool criticality_assessable = false;
    int criticality_score = 0;
    int mains_hz = 0;
    long long cycles = 0;
};
