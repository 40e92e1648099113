// The index JSON of a Data.dat tail: {"index_table":[offset, ...], ...}.
// A long recording has tens of thousands of entries, and JsonCpp keeps an
// array as a map, so the plain form is read by a strict scanner of its own;
// anything it does not know (comments, escapes, nested values, trailing
// bytes, numbers that are not plain unsigned integers) goes through JsonCpp.
// Both give the same table. Free functions without state, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The scanner alone: 1 when `text` is a plain object whose "index_table"
// is an array of unsigned 32-bit integers (now in `table`), 0 when it is a
// plain object without such a member, -1 when the scanner cannot decide.
int scan_index_table(const std::string& text, std::vector<std::uint32_t>& table);

// The table of the index JSON. False (and `table` empty) when the text is
// not a JSON object, has no "index_table" array, or an entry is not an
// unsigned 32-bit number.
bool read_index_table(const std::string& text, std::vector<std::uint32_t>& table);
