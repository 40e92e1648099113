// The rule for names the user gives to data sets and recordings.
#pragma once

#include <string>

// False when the name holds any of \ / : * ? " < > |. Empty names pass here;
// callers check emptiness themselves.
bool is_valid_name(const std::string& local_name);

// What is wrong with a name typed for a data set or a recording.
enum class name_fault { none, empty, illegal_character };

// The whole rule for a typed name (UTF-8): empty or only white space, then
// is_valid_name on its local form. Both the data-set rename and the detail
// window's Apply refuse by it.
name_fault check_data_name(const std::string& utf8_name);

// The rule for the name of a new data set whose folder the camera import
// creates under the export root: check_data_name, and then also refused as
// an illegal name when it is "." or "..", holds '/', '\\' or a control
// character, or is longer than one folder name may be (255 bytes of UTF-8).
name_fault check_new_data_set_name(const std::string& utf8_name);
