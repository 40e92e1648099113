// Whole writes and reads on a descriptor the caller holds open, carried on
// over interrupted and short transfers. Free functions without state, safe
// from any thread; results are 0 or the errno, and nothing is logged.
#pragma once

#include <cstddef>
#include <string>

// Writes all of `bytes` at the descriptor's offset (the end, for O_APPEND).
int write_whole(int fd, const std::string& bytes);

// Reads from the start of the file into `out` until its end or `at_most`
// bytes, whichever comes first; the descriptor's offset is not moved.
int read_from_start(int fd, std::size_t at_most, std::string& out);
