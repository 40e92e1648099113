// Conversions between wide text (std::wstring, UTF-32 on Linux), UTF-8 and the
// locale's character set. An empty input gives an empty result; invalid bytes
// become U+FFFD, so a conversion never fails visibly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::string utf8_from_wide(const std::wstring& text);
std::wstring wide_from_utf8(const std::string& text);
// True when every byte of `text` belongs to a well-formed UTF-8 sequence
// (no overlong form, no surrogate, nothing past U+10FFFF).
bool is_valid_utf8(const std::string& text);
// Outside text (a camera's reply, a name read from a disk) as it may stand
// in a log line: well-formed printable characters as they are; line feed,
// carriage return and tab as \n, \r and \t; every byte of a malformed
// sequence, of another control character (C0, DEL, C1), of a line or
// paragraph separator and of '\' as \xhh. A result longer than
// k_log_text_limit bytes is cut there (never inside an escape or a
// character) and followed by "… (<n> bytes)", n being the length of `text`.
// It can therefore neither forge a log line nor steer a terminal.
constexpr std::size_t k_log_text_limit = 512;
std::string escaped_bytes(std::string_view text);
// The same for wide text (a path, a folder name), through its UTF-8 form.
std::string escaped_bytes(const std::wstring& text);
// The locale's character set is UTF-8 on every supported desktop; otherwise
// these go through iconv.
std::string local_from_utf8(const std::string& text);
std::string utf8_from_local(const std::string& text);

// The first `max_chars` characters of the UTF-8 `text`: the cut falls before
// the lead byte of character max_chars + 1, so no character is split.
// Shorter text comes back whole.
std::string utf8_first_chars(const std::string& text, std::size_t max_chars);
