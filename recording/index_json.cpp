/*
 * Extracts the array of unsigned 32-bit numbers under "index_table" from a JSON text. A small
 * scanner goes over the text once without building a document tree, and accepts only plain input.
 * Whatever it is unsure of makes it give up with -1, and read_index_table then has JsonCpp parse
 * the whole text again. The scanner may therefore refuse valid JSON freely, at the cost of time,
 * but must not accept anything JsonCpp would read differently.
 */
#include "recording/index_json.h"

#include "recording/json_reading.h"

namespace {

// Holds two pointers into the caller's string, which must outlive it unchanged. After a failed
// string, number or scalar the position is not restored, so the caller has to abandon the scan.
class scanner {
public:
    explicit scanner(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}

    void space()
    {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }
    // Steps over leading white space even when the character does not match, which is harmless
    // between tokens.
    bool take(char c)
    {
        space();
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    bool at_end()
    {
        space();
        return p_ == end_;
    }
    // A string without escapes; false for anything else.
    bool string(std::string& out)
    {
        if (!take('"'))
            return false;
        const char* start = p_;
        while (p_ < end_ && *p_ != '"') {
            if (*p_ == '\\' || static_cast<unsigned char>(*p_) < 0x20)
                return false;
            ++p_;
        }
        if (p_ == end_)
            return false;
        out.assign(start, p_);
        ++p_;
        return true;
    }
    // A plain unsigned integer that fits 32 bits, without leading zeros.
    bool unsigned32(std::uint32_t& out)
    {
        space();
        if (p_ == end_ || *p_ < '0' || *p_ > '9' || (*p_ == '0' && p_ + 1 < end_ && p_[1] >= '0' && p_[1] <= '9'))
            return false;
        std::uint64_t v = 0;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            v = v * 10 + static_cast<std::uint64_t>(*p_ - '0');
            // Tested after each digit, so v is at most 0xffffffff before the next multiplication
            // and cannot overflow 64 bits. 4294967295 passes, 4294967296 does not.
            if (v > 0xffffffffu)
                return false;
            ++p_;
        }
        // 12.0 or 1e3 may still count as an unsigned integer for JsonCpp, so the scan refuses them
        // instead of stopping after the leading digits.
        if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E'))
            return false;
        out = static_cast<std::uint32_t>(v);
        return true;
    }
    // Another member's value: a number, a string without escapes, true,
    // false or null.
    bool scalar()
    {
        space();
        if (p_ == end_)
            return false;
        if (*p_ == '"') {
            std::string ignored;
            return string(ignored);
        }
        for (const char* word : {"true", "false", "null"}) {
            // No check of what follows the word: for "truex" the x is left over and fails the
            // caller's next take.
            const std::string w(word);
            if (static_cast<size_t>(end_ - p_) >= w.size() && std::string(p_, w.size()) == w) {
                p_ += w.size();
                return true;
            }
        }
        return number();
    }
    char peek()
    {
        space();
        return p_ < end_ ? *p_ : '\0';
    }

private:
    bool digits()
    {
        const char* start = p_;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
            ++p_;
        return p_ > start;
    }
    // A number JsonCpp surely takes as a finite double: at most 200 digits
    // before the exponent and an exponent of at most two digits, so that
    // neither overflow (1e309) nor underflow can make JsonCpp refuse what
    // the scanner took. Anything longer is left to JsonCpp.
    bool number()
    {
        const char* start = p_;
        if (p_ < end_ && *p_ == '-')
            ++p_;
        // A leading zero ends the integer part, so in 012 the rest stays unread and the caller's
        // next take fails.
        if (p_ < end_ && *p_ == '0')
            ++p_;
        else if (!digits())
            return false;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (!digits())
                return false;
        }
        // Counts characters, including a sign and a decimal point.
        if (p_ - start > 201)
            return false;
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            const char* exponent = p_;
            // Leading zeros count as well: e05 is taken, e005 is left to JsonCpp.
            if (!digits() || p_ - exponent > 2)
                return false;
        }
        return true;
    }

    const char* p_;
    const char* end_;
};

// Appends to `table`, which must come in empty. One entry that is no unsigned integer rejects the
// whole array, and the entries gathered so far are dropped.
bool json_index_table(const std::string& text, std::vector<std::uint32_t>& table)
{
    Json::Value root;
    std::string errors;
    if (!parse_json_object(text, root, errors))
        return false;
    const Json::Value* entries = json_member(root, "index_table");
    if (!entries || !entries->isArray())
        return false;
    table.reserve(entries->size());
    for (const Json::Value& entry : *entries) {
        if (!entry.isUInt()) {
            table.clear();
            return false;
        }
        table.push_back(entry.asUInt());
    }
    return true;
}

} // namespace

// Returns 1 with the table, 0 when the object has no such array, and -1 when undecided; after -1
// `table` may hold part of the entries. An empty array is a table too: it gives 1 with no entries.
int scan_index_table(const std::string& text, std::vector<std::uint32_t>& table)
{
    table.clear();
    scanner s(text);
    if (!s.take('{'))
        return -1;
    bool found = false;
    bool array = false;
    bool first = true;
    while (!s.take('}')) {
        // A comma is required before every member but the first. After a trailing comma, as in
        // {"a":1,}, the key is missing and the scan gives -1.
        if (!first && !s.take(','))
            return -1;
        first = false;
        std::string key;
        if (!s.string(key) || !s.take(':'))
            return -1;
        if (key != "index_table") {
            if (!s.scalar())
                return -1;
            continue;
        }
        if (found)
            return -1;  // a repeated member: JsonCpp's rule decides
        found = true;
        if (s.peek() != '[') {
            // Not an array: no table, once the value is known to be plain.
            if (!s.scalar())
                return -1;
            continue;
        }
        s.take('[');
        array = true;
        if (!s.take(']')) {
            do {
                std::uint32_t v;
                if (!s.unsigned32(v))
                    return -1;
                table.push_back(v);
            } while (s.take(','));
            if (!s.take(']'))
                return -1;
        }
    }
    // Anything but white space after the closing brace leaves the decision to JsonCpp.
    if (!s.at_end())
        return -1;
    if (!array)
        table.clear();
    return array ? 1 : 0;
}

bool read_index_table(const std::string& text, std::vector<std::uint32_t>& table)
{
    const int scanned = scan_index_table(text, table);
    if (scanned >= 0)
        return scanned == 1;
    // Drops the entries of the abandoned scan; otherwise they would stand in front of those
    // appended next.
    table.clear();
    return json_index_table(text, table);
}
