// How much of a recording the detail window asks the detail processor for.
// Constants only; the detail window and `taqs analyze` put them into the
// requests they queue (analysis_frame_count, picture_count).
#pragma once

// Frames analysed per request: 50 frames of 20 ms (longer frames give more)
// are at least one second, so the discharge classification sees a full
// one-second RMS history (a shorter window leaves its front at zero) and
// the spectrogram gets 48 columns or more. The report asks for its own 25.
constexpr int k_detail_frame_count = 50;

// Pictures delivered per request: the detail window's thumbnail strip shows
// six frames and its arrows move the window by six.
constexpr int k_detail_picture_count = 6;

// Frames the report task analyses per recording.
constexpr int k_report_frame_count = 25;
