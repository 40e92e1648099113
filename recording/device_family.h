// The device family of a recording, from its application name: it selects
// the Data.dat layout and the analysis and display variants. Pure function,
// safe from any thread.
#pragma once

#include <string>

// 0 "TavroAqsApp", 1 "TavroQuorelApp", 2 "audiomap", 9 "R705"; 3 for the
// camera models R701, R702, R703, R704, R701X and for every other name,
// the empty one included. The comparison is exact and case-sensitive.
int device_family_of(const std::string& app_name);

// The family of no recording: nothing is open.
constexpr int k_no_family = 10;
