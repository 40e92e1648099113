#include "core/version.h"

#include "core/text_convert.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <regex>
#include <vector>

// The marker that query_file_version() finds in the executable. "used" keeps
// it in the object file even when only the accessor below is referenced.
extern "C" __attribute__((used)) const char taqs_version_marker[] =
    "TAQS_FILE_VERSION=" TAQS_VERSION_TEXT;

namespace {

constexpr char k_marker_key[] = "TAQS_FILE_VERSION=";
constexpr size_t k_key_length = sizeof k_marker_key - 1;

// A version follows the key when it starts with a digit; the key's own copy
// in this file's constants is followed by a zero byte and is skipped.
bool take_version(const char* p, const char* end, std::string& version)
{
    std::string text;
    while (p < end && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.') && text.size() < 64)
        text += *p++;
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    version = text;
    return true;
}

} // namespace

const char* build_version_text()
{
    return taqs_version_marker + k_key_length;
}

int query_file_version(const std::wstring& path, std::string& version)
{
    FILE* f = std::fopen(utf8_from_wide(path).c_str(), "rb");
    if (!f)
        return errno;
    constexpr size_t chunk = 1 << 20;
    std::string window;
    std::vector<char> buffer(chunk);
    int rc = ENOENT;
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, chunk, f);
        if (n == 0) {
            if (std::ferror(f))
                rc = EIO;
            break;
        }
        window.append(buffer.data(), n);
        size_t at = 0;
        bool found = false;
        while ((at = window.find(k_marker_key, at)) != std::string::npos) {
            const char* start = window.data() + at + k_key_length;
            if (start + 64 > window.data() + window.size() && !std::feof(f))
                break; // the version may continue in the next chunk
            if (take_version(start, window.data() + window.size(), version)) {
                found = true;
                break;
            }
            at += k_key_length;
        }
        if (found) {
            rc = 0;
            break;
        }
        // Keep a tail long enough for a key and version cut by the chunk edge.
        if (window.size() > k_key_length + 64)
            window.erase(0, window.size() - (k_key_length + 64));
    }
    std::fclose(f);
    return rc;
}

void parse_version(const std::string& text, std::int64_t& value, std::string* version_text)
{
    static const std::regex pattern(R"((\d+)\.(\d+)\.(\d+)\.(\d+))");
    std::smatch match;
    if (!std::regex_search(text, match, pattern)) {
        value = -1;
        return;
    }
    std::int64_t total = 0;
    for (int i = 1; i <= 4; ++i) {
        // Each part is taken modulo 10^9 so an absurd part cannot overflow.
        const std::string part = match[i].str();
        std::int64_t number = 0;
        for (char c : part)
            number = (number * 10 + (c - '0')) % 1000000000;
        total = total * 1000 + number;
    }
    value = total;
    if (version_text)
        *version_text = match[0].str();
}

namespace {

// The numbers of the first version in `text`; empty when it holds none.
// Each part is kept below 10^9, so an absurd part cannot overflow.
std::vector<std::int64_t> version_numbers(const std::string& text)
{
    std::vector<std::int64_t> numbers;
    std::size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        std::int64_t number = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            number = (number * 10 + (text[i++] - '0')) % 1000000000;
        numbers.push_back(number);
        // A dot continues the version only when a digit follows it.
        if (i + 1 < text.size() && text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i + 1])))
            ++i;
        else
            break;
    }
    return numbers;
}

} // namespace

bool compare_versions(const std::string& a, const std::string& b, int& result)
{
    const std::vector<std::int64_t> x = version_numbers(a);
    const std::vector<std::int64_t> y = version_numbers(b);
    if (x.empty() || y.empty())
        return false;
    for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        const std::int64_t p = i < x.size() ? x[i] : 0;
        const std::int64_t q = i < y.size() ? y[i] : 0;
        if (p != q) {
            result = p < q ? -1 : 1;
            return true;
        }
    }
    result = 0;
    return true;
}
