// Opening files that come from outside the program (recordings, side files,
// pictures, config.json) for reading: only regular files are opened, so a
// FIFO cannot hang a reader and a folder cannot pass for a file of unbounded
// size. Free functions without state, safe from any thread. Results are 0
// or an errno value; each refusal is logged under the caller's name.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Opens the UTF-8 `path` read-only (close-on-exec) when it is a regular
// file. The open itself does not wait (O_NONBLOCK: a FIFO without a writer
// would hold a blocking open forever); the type is taken from the opened
// descriptor, so a path swapped after a check cannot slip through; then
// O_NONBLOCK is cleared for reading. Returns 0 with `fd` open (the caller
// closes it), the open's errno (not logged: a missing side file is common),
// or EISDIR for a folder and EINVAL for any other kind of file, logged as
// "<who> not a regular file (<kind>) <path>".
int open_regular_file(const std::string& path, int& fd, const char* who);

// The same, handed out as a stdio stream for reading in binary.
int open_regular_stream(const std::string& path, FILE*& file, const char* who);

// Whether `path` can be opened as above, for a library that opens files by
// path itself (FFmpeg): the file is opened, checked and closed again.
int check_regular_file(const std::string& path, const char* who);

// Reads the whole regular file at `path` into `bytes` (cleared first). A
// file of more than `max_bytes` is refused with EFBIG before anything is
// read, as is one that grows past it while it is read, logged as "<who>
// larger than <max_bytes> bytes: <size> <path>"; a read error is logged as
// "<who> read err:<code> <path>".
int read_regular_file(const std::string& path, std::size_t max_bytes, std::string& bytes, const char* who);
