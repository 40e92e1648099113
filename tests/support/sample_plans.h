// Small recordings for the tests that fill folders and catalogues: quick to
// write and to read, each with its own folder, name, time and level.
#pragma once

#include "tools/sample_writer.h"

#include <vector>

// Recording `index` (0 to 99) of `family`: three frames of 256 samples and
// 16 levels, no pictures, video or grab; folder "rec_<index, two digits>",
// name "Recording <index>", level 60 + index dB, time 2024-03-18
// 09:<10 + index % 50>:27.614.
recording_plan small_recording_plan(int family, int index);
// Recordings 0 to count - 1 of `family`.
std::vector<recording_plan> small_recording_plans(int family, int count);
