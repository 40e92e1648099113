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
