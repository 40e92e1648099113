/*
 * Turns wheel events and arrow clicks into gestures and counts them at the edges. wheel() sums its
 * deltas into notches and passes each one to gesture(), while step() passes its click straight on;
 * both share the same counts.
 */
#include "ui/edge_pager.h"

int edge_pager::wheel(int delta, std::uint64_t time_ms, place where)
{
    const bool paused = !wheel_seen_ || time_ms >= last_wheel_ms_ + k_pause_ms;
    wheel_seen_ = true;
    // Updated for held events too, so the pause is measured from the last event, not from the page
    // turn.
    last_wheel_ms_ = time_ms;
    if (paused)
        spin_held_ = false;
    if (spin_held_)
        return 0;
    // A turn of direction starts the sum again.
    if ((remainder_ > 0 && delta < 0) || (remainder_ < 0 && delta > 0))
        remainder_ = 0;
    remainder_ += delta;
    int turn = 0;
    // A delta of 240 makes two gestures; a page turn ends the loop and drops the rest.
    while (turn == 0 && (remainder_ >= k_notch || remainder_ <= -k_notch)) {
        const bool up = remainder_ > 0;
        remainder_ += up ? -k_notch : k_notch;
        turn = gesture(up, where);
    }
    if (turn != 0) {
        spin_held_ = true;
        remainder_ = 0;
    }
    return turn;
}

int edge_pager::step(bool up, place where)
{
    return gesture(up, where);
}

void edge_pager::reset()
{
    // spin_held_ stays, so a spin that turned the page is still ignored after the reset.
    top_count_ = 0;
    bottom_count_ = 0;
    remainder_ = 0;
}

int edge_pager::gesture(bool up, place where)
{
    const bool at_top = where == place::top || where == place::both;
    const bool at_bottom = where == place::bottom || where == place::both;
    if (up && at_top) {
        bottom_count_ = 0;
        if (++top_count_ > k_threshold) {
            top_count_ = 0;
            return -1;
        }
        return 0;
    }
    if (!up && at_bottom) {
        top_count_ = 0;
        if (++bottom_count_ > k_threshold) {
            bottom_count_ = 0;
            return 1;
        }
        return 0;
    }
    // Scrolling away from an edge starts the counts again.
    top_count_ = 0;
    bottom_count_ = 0;
    return 0;
}
