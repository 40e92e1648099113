// When paging gestures at the edges of the preview list turn the page: the
// sixth consecutive gesture at the bottom (top) edge turns to the next
// (previous) page. A wheel gesture is one notch (120 eighths of a degree,
// summed over the finer steps of high-resolution wheels and touchpads); a
// fast spin is one gesture at a time, so once a page has turned, the wheel
// events that follow without a pause of k_pause_ms (by the events' own time
// stamps) are not counted. Plain state, no widgets; GUI thread.
#pragma once

#include <cstdint>

class edge_pager {
public:
    // Gestures at an edge before the page turns: the sixth one turns it.
    static constexpr int k_threshold = 5;
    static constexpr int k_notch = 120;
    static constexpr std::uint64_t k_pause_ms = 400;

    enum class place { top, middle, bottom, both };

    // A wheel event: `delta` > 0 scrolls up. Returns -1 (previous page),
    // +1 (next page) or 0.
    int wheel(int delta, std::uint64_t time_ms, place where);
    // An arrow click of the scroll bar: one gesture.
    int step(bool up, place where);
    // A new page or a new listing: the counts start again.
    void reset();

private:
    int gesture(bool up, place where);

    int top_count_ = 0;
    int bottom_count_ = 0;
    int remainder_ = 0;
    bool spin_held_ = false;
    std::uint64_t last_wheel_ms_ = 0;
    bool wheel_seen_ = false;
};
