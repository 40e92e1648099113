// Readers for a recording's Data.dat: header and tail, frames, frame count.
// Free functions without state, safe from any thread: each call has its own
// file handle, buffer and decode cursor. Each returns 0 or an error code and
// logs its failures under its own name. Every size read from the file is
// checked against the bytes that remain before anything is allocated. Only a
// regular file is read: a folder gives EISDIR, a FIFO or device EINVAL.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

struct data_info;
struct data_frame;

// Size of the one payload buffer of a read_data_frames call; a longer frame
// ends the reading.
constexpr unsigned k_frame_buffer_size = 4096000;

// Reads the header and the tail (index table; for families 3–9 also the
// name and favourite mark) into `info`; members missing from the header
// leave their fields as they were unless they have a default. `index_table`
// is replaced by the file's. With `file` given, that open file is used (and
// not closed) and `path` serves the log lines only; otherwise `path` is
// opened and closed again. On success the file is left at the first byte of
// the frame area. Returns 0; the errno of opening or reading (EIO for a
// size that runs past the end of the file); -1 when the header is not JSON
// or a member has an unsuitable type; -3 when the tail size is not positive
// or larger than the file, -4 the same for the index size of families 3–9.
int read_data_config(const std::wstring& path, data_info& info, FILE* file = nullptr);

// Takes the header from the first `size` bytes of a Data.dat (as a camera
// sends its start) into `info`. Returns 0; EIO when the bytes end before
// the size field or the header does; -1 when the header is not JSON or a
// member has an unsuitable type (`info` then unchanged).
int read_data_header_start(const char* bytes, std::size_t size, data_info& info);

// Reads up to `frame_count` frames from `start_frame` (0-based) into
// `frames` (cleared first; the caller owns the records), with the header
// into `info` as read_data_config does. The start is found through the
// index when it has the entry, else by skipping frames by their lengths.
// On return `frame_count` is the number of frames read and `end_of_file`
// tells whether the reading ran into the end of the frame area. Reading
// stops early at a frame longer than k_frame_buffer_size or cut short.
// Returns 0 (also when the start lies past the last frame: no frames), or
// the error of opening, of the header, or of allocating the buffer.
int read_data_frames(const std::wstring& path, int start_frame, int& frame_count,
                     std::vector<data_frame>& frames, data_info& info, bool& end_of_file);

// Counts the frames by walking their length fields (the family's byte
// order) up to the end of the frame area; a last frame cut short counts.
// For files without an index. Returns 0 or the error of opening or of the
// header.
int count_data_frames(const std::wstring& path, int& count);
