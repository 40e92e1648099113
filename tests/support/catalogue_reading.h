// The catalogue read back the way a test checks it: through the catalogue's
// own listing on the configured catalogue file. An unreadable catalogue
// reads as no data sets.
#pragma once

#include "recording/data_info.h"

#include <optional>
#include <string>
#include <vector>

// Every data set, newest first.
std::vector<import_data_info> catalogued_data_sets();
// The first data set of that name, if any.
std::optional<import_data_info> catalogued_data_set_named(const std::wstring& name);
// dir_name of each record, as UTF-8, in the records' order.
std::vector<std::string> dir_names(const std::vector<data_info>& records);
