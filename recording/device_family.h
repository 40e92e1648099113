// The device family of a recording, from its application name: it selects
// the Data.dat layout and the analysis and display variants. Everything
// that depends on the family asks the helpers here instead of comparing its
// number. Pure functions, safe from any thread.
#pragma once

#include <string>

// The families device_family_of gives.
inline constexpr int k_aqs_family = 0;        // "TavroAqsApp"
inline constexpr int k_quorel_family = 1;     // "TavroQuorelApp"
inline constexpr int k_discharge_family = 2;  // "audiomap", partial-discharge measurements
inline constexpr int k_camera_family = 3;     // R701 … R704, R701X and every other name
inline constexpr int k_r705_family = 9;       // "R705", a camera model with a layout of its own

// 0 "TavroAqsApp", 1 "TavroQuorelApp", 2 "audiomap", 9 "R705"; 3 for the
// camera models R701, R702, R703, R704, R701X and for every other name,
// the empty one included. The comparison is exact and case-sensitive.
int device_family_of(const std::string& app_name);

// The family of no recording: nothing is open.
constexpr int k_no_family = 10;
// Family 0: classified Normal / Check, samples plotted as stored, the
// index tail from a version on, the fixed instrument name of the reports.
constexpr bool is_aqs_family(int family) { return family == k_aqs_family; }
// Partial-discharge recordings: classified by discharge class, with the
// discharge type and severity, a spectrum from 2 kHz.
constexpr bool is_discharge_family(int family) { return family == k_discharge_family; }
// The camera models (3 to 9): little-endian frames, a name and an index
// tail, a second channel in every frame, a video instead of frame pictures.
constexpr bool is_camera_family(int family) { return family >= k_camera_family; }
// Families 1 and 2 share one frame layout and one pressure scale.
constexpr bool has_quorel_frames(int family) { return family == k_quorel_family || family == k_discharge_family; }
// Families whose frames may carry a second channel (family 0 only in its
// longer frames).
constexpr bool has_second_channel(int family) { return is_aqs_family(family) || is_camera_family(family); }
// Families 0 to 2 write their frame lengths and samples big-endian.
constexpr bool has_big_endian_frames(int family) { return !is_camera_family(family); }
