// What both imports tell of the folders they did not take: one record per
// folder with the reason, and the texts built from the counts. Plain
// records and free functions, any thread; the texts are translated with
// the application's translator.
#pragma once

#include <QString>
#include <string>
#include <vector>

// A recording folder an import counted as not imported, and why (a short
// translated text, UTF-8): a camera import's refused name, failed download
// or unreadable data file; a local import's unreadable recording, link or
// name that is not UTF-8.
struct skipped_folder {
    std::wstring dir_name;
    std::string reason;
};

// "<dir_name>: <reason>", one a line: the Details of a finish.
QString skipped_folders_text(const std::vector<skipped_folder>& skipped);
// The reason every skipped folder shares, or empty when they differ (or
// there are none).
std::string common_skip_reason(const std::vector<skipped_folder>& skipped);

// "1 recording imported" / "<n> recordings imported".
QString imported_count_text(int imported);
