// A recording's sound as one continuous signal: every frame's samples one
// after another in pascals (every family through its pressure scale), and
// its second channel where the family records one beside the sound. Free function without state, safe from any
// thread; it logs its failures under its own name.
#pragma once

#include <string>
#include <vector>

struct data_info;

struct recording_signal {
    int fs = 0;                  // Hz
    std::vector<float> samples;  // the sound, Pa
    // The mains reference recorded beside the sound (families 3 to 9, and
    // family-0 recordings whose frames carry it), in its stored unit;
    // empty when the family has none. As long as `samples`.
    std::vector<float> channel2;
};

// Reads every frame of the recording in `record` (data_path and dir_name set,
// as load_recording_record leaves them; the header read here gives fs and
// the scale). Returns 0, ENOENT when no frame can be read, or the reader's
// error.
int read_recording_signal(const data_info& record, recording_signal& out);

// The data file of a recording folder: <dir_name>_Data.dat when it exists,
// else Data.dat.
std::wstring recording_data_file(const data_info& record);
