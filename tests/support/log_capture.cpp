/*
 * Sends the application log to a file in the object's own temporary folder and answers from that
 * file, read again on each call, so lines logged between two calls are seen. has(), has_prefix()
 * and count_matching() all search what lines() returns.
 */
#include "tests/support/log_capture.h"

#include "core/log.h"
#include "tests/support/test_home.h"

#include <QRegularExpression>

log_capture::log_capture()
{
    log_open((dir_.path() + "/TAqsViewer.txt").toStdWString(), k_log_size_limit);
}

log_capture::~log_capture()
{
    // Runs before dir_ is destroyed, so the log is closed when its folder is removed.
    log_close();
}

std::vector<std::string> log_capture::lines() const
{
    std::vector<std::string> result;
    for (const QByteArray& line : read_test_file(dir_.path() + "/TAqsViewer.txt").split('\n')) {
        // "[240318 090000.000] started" gives "started"; a line without the bracketed prefix, such
        // as the empty item after the last newline, is left out.
        const int end = line.indexOf("] ");
        if (line.startsWith('[') && end > 0)
            result.push_back(line.mid(end + 2).toStdString());
    }
    return result;
}

bool log_capture::has(const std::string& line) const
{
    for (const std::string& l : lines())
        if (l == line)
            return true;
    return false;
}

bool log_capture::has_prefix(const std::string& prefix) const
{
    for (const std::string& l : lines())
        if (l.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

int log_capture::count_matching(const char* pattern) const
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern)));
    int n = 0;
    for (const std::string& l : lines())
        n += re.match(QString::fromStdString(l)).hasMatch() ? 1 : 0;
    return n;
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // Moving on by one place finds overlaps: "aa" in "aaa" is found at 0 and 1, giving 2.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
