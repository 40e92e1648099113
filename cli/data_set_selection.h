// The recordings a data-set command works on: the data set by its id, its
// recordings through its family's listing, and the indexes of those named
// with --select (none: every recording). Shared by remove, delete and report.
#pragma once

#include "recording/data_info.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

struct data_set_selection {
    import_data_info data_set;
    std::vector<data_info> records;
    std::vector<int> indexes;
};

// What --select takes, for its refusals.
inline constexpr char k_selection_what[] = "a comma-separated list of recording folder names";

// Fills `out`; an empty text on success, otherwise the message to fail with.
QString select_data_set_recordings(const QString& id, const QStringList& dir_names, data_set_selection& out);
