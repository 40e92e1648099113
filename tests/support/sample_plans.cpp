/*
 * Builds recording plans whose folder, name, level and time follow from the index, so that a test
 * can predict them.
 */
#include "tests/support/sample_plans.h"

#include <cstdio>
#include <string>

recording_plan small_recording_plan(int family, int index)
{
    recording_plan s;
    s.family = family;
    s.frame_count = 3;
    s.samples_per_frame = 256;
    s.level_count = 16;
    s.pictures = false;
    s.video = false;
    s.grab = sample_grab::none;
    s.spl = 60.0 + index;
    // The minute stays within 10 to 59: index 7 gives 09:17, 49 gives 09:59 and 50 gives 09:10
    // again.
    s.datetime = "2024-03-18 09:" + std::to_string(10 + index % 50) + ":27.614";
    s.note.name = "Recording " + std::to_string(index);
    char dir[16];
    std::snprintf(dir, sizeof dir, "rec_%02d", index);
    s.dir_name = dir;
    return s;
}

std::vector<recording_plan> small_recording_plans(int family, int count)
{
    std::vector<recording_plan> plans;
    for (int i = 0; i < count; ++i)
        plans.push_back(small_recording_plan(family, i));
    return plans;
}
