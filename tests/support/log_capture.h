// Opens the application log in a temporary folder for the life of the
// object and reads back what was logged, without the time prefix.
#pragma once

#include <QTemporaryDir>
#include <string>
#include <vector>

class log_capture {
public:
    log_capture();
    ~log_capture();
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;

    // Every line logged so far, in order, each without "[yymmdd hhmmss.mmm] ".
    std::vector<std::string> lines() const;
    // Whether some line equals `line`, or starts with `prefix`.
    bool has(const std::string& line) const;
    bool has_prefix(const std::string& prefix) const;
    // How many lines match the regular expression `pattern` (whole line).
    int count_matching(const char* pattern) const;

private:
    QTemporaryDir dir_;
};

// How many times `part` stands in `text` (a log read whole), overlapping
// places counted.
int occurrences(const std::string& text, const std::string& part);
