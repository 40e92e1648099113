// The rule for names the user gives to data sets and recordings.
#pragma once

#include <string>

// False when the name holds any of \ / : * ? " < > |. Empty names pass here;
// callers check emptiness themselves.
bool is_valid_name(const std::string& local_name);
