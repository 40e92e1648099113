/*
 * Two routines carry the work between wide text and UTF-8: one encodes a code point, the other
 * decodes one sequence and reports its length, value and validity. The decoding loops advance by
 * that length, which is at least 1, so they end on malformed input too. The log escaping uses the
 * same decoder, and its wide overload runs the encoder first. Only the two locale conversions use
 * iconv, and only for non-empty text when locale_is_utf8() is false.
 */
#include "core/text_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace {

constexpr wchar_t k_replacement = 0xFFFD;

void append_utf8(std::string& out, char32_t c)
{
    // A negative wchar_t arrives here as a huge char32_t, so it becomes U+FFFD as well.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = k_replacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, gives 0xE2 0x82 0xAC: its top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Text passes through unchanged under a UTF-8 locale and under the plain C
// locale (a program that never called setlocale, or LANG unset): names on a
// Linux file system are UTF-8 in practice, and converting them to ASCII would
// drop every other character.
bool locale_is_utf8()
{
    const char* set = nl_langinfo(CODESET);
    if (!set || !*set)
        return true;
    return std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0 ||
           std::strcmp(set, "ANSI_X3.4-1968") == 0 || std::strcmp(set, "ASCII") == 0;
}

std::string iconv_convert(const std::string& text, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    // With no converter for this pair of character sets, the text comes back unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string out;
    // Four output bytes for each input byte, plus 16. Should that still run out, iconv reports
    // E2BIG and the loop below stops with what fits.
    out.resize(text.size() * 4 + 16);
    char* in_ptr = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char* out_ptr = out.data();
    size_t out_left = out.size();
    while (in_left > 0) {
        // iconv moves both pointers and both counts past what it has converted, even when it
        // fails, so after a skipped byte the next pass resumes in the right place.
        if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
            if (errno == EILSEQ || errno == EINVAL) {
                // Skip the byte the target cannot take; the result is shortened.
                ++in_ptr;
                --in_left;
                continue;
            }
            break;
        }
    }
    // out_left is the unused tail of the buffer, cut off here.
    out.resize(out.size() - out_left);
    iconv_close(cd);
    return out;
}

// One UTF-8 sequence at the start of p[0..n). A lead byte that cannot start
// a sequence, or one cut short, is a sequence of length 1; an overlong form,
// a surrogate or a value past U+10FFFF keeps its whole length. Only a valid
// sequence sets `c`.
struct utf8_sequence {
    char32_t c = 0;
    size_t length = 1;
    bool valid = false;
};

utf8_sequence decode_utf8(const unsigned char* p, size_t n)
{
    utf8_sequence s;
    // Reads p[0] unchecked, so n must be at least 1; the callers' loop conditions ensure that.
    const unsigned char b = p[0];
    if (b < 0x80) {
        s.c = b;
        s.valid = true;
        return s;
    }
    size_t extra = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes; anything lower is overlong. 0xC0 0xAF decodes
    // to 0x2F, below 0x80, so it is invalid with length 2.
    char32_t minimum = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1; c = b & 0x1F; minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2; c = b & 0x0F; minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3; c = b & 0x07; minimum = 0x10000;
    } else {
        return s;
    }
    for (size_t k = 1; k <= extra; ++k) {
        // Length stays 1 here, so the caller looks at the following bytes afresh. 0xE2 0x82 at the
        // end of a text counts as two invalid sequences, and 0xE2 followed by 'A' does not swallow
        // the 'A'.
        if (k >= n || (p[k] & 0xC0) != 0x80)
            return s;
        c = (c << 6) | (p[k] & 0x3F);
    }
    s.length = extra + 1;
    s.valid = c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    s.c = s.valid ? c : 0;
    return s;
}

} // namespace

std::string utf8_from_wide(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        append_utf8(out, static_cast<char32_t>(c));
    return out;
}

std::wstring wide_from_utf8(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const utf8_sequence s = decode_utf8(p + i, text.size() - i);
        // One U+FFFD stands for each malformed sequence, not for each of its bytes.
        out += s.valid ? static_cast<wchar_t>(s.c) : k_replacement;
        i += s.length;
    }
    return out;
}

bool is_valid_utf8(const std::string& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const utf8_sequence s = decode_utf8(p + i, text.size() - i);
        if (!s.valid)
            return false;
        i += s.length;
    }
    return true;
}

std::string escaped_bytes(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), k_log_text_limit) + 24);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::string unit;
    for (size_t i = 0; i < text.size();) {
        const utf8_sequence s = decode_utf8(p + i, text.size() - i);
        // An invalid sequence has c == 0 and would count as a control character here, so the
        // branches below test s.valid as well.
        const bool control = s.c < 0x20 || (s.c >= 0x7F && s.c <= 0x9F) || s.c == 0x2028 || s.c == 0x2029;
        unit.clear();
        if (s.valid && s.c == U'\n') {
            unit = "\\n";
        } else if (s.valid && s.c == U'\r') {
            unit = "\\r";
        } else if (s.valid && s.c == U'\t') {
            // A backslash fails this test and is written as \x5c, so a backslash in the input
            // cannot pass for an escape made here.
            unit = "\\t";
        } else if (s.valid && !control && s.c != U'\\') {
            unit.assign(text.data() + i, s.length);
        } else {
            for (size_t k = 0; k < s.length; ++k) {
                unit += "\\x";
                unit += hex[p[i + k] >> 4];
                unit += hex[p[i + k] & 0xF];
            }
        }
        // Tested before the unit is appended, so a unit goes in whole or not at all. With 510
        // bytes written, a 4-byte \x1b would make 514 and is left out. The closing note comes on
        // top of the limit.
        if (out.size() + unit.size() > k_log_text_limit) {
            // "…" (U+2026) and the whole length.
            out += "\xe2\x80\xa6" " (" + std::to_string(text.size()) + " bytes)";
            return out;
        }
        out += unit;
        i += s.length;
    }
    return out;
}

std::string escaped_bytes(const std::wstring& text)
{
    return escaped_bytes(utf8_from_wide(text));
}

std::string local_from_utf8(const std::string& text)
{
    if (text.empty() || locale_is_utf8())
        return text;
    return iconv_convert(text, nl_langinfo(CODESET), "UTF-8");
}

std::string utf8_from_local(const std::string& text)
{
    if (text.empty() || locale_is_utf8())
        return text;
    return iconv_convert(text, "UTF-8", nl_langinfo(CODESET));
}

std::string utf8_first_chars(const std::string& text, std::size_t max_chars)
{
    // Counts the characters begun so far. For the bytes 61 C3 A9 62 and max_chars 2, the byte 62
    // begins a third character, so the first 3 bytes are returned.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Every byte but a continuation byte (10xxxxxx) begins a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == max_chars)
            return text.substr(0, i);
    }
    return text;
}
