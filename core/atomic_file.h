// Replaces a whole file so that a crash or a full disk never leaves it cut
// short: the bytes go to a new file in the same folder, are flushed to disk
// and then renamed over the old one. Free function without state, safe from
// any thread; two writers of the same path must be serialised by the caller.
#pragma once

#include <functional>
#include <string>

// The new file, read back, is not what was meant.
constexpr int k_atomic_read_back_failed = -20;

// Writes `bytes` as the new content of `path`. An existing file keeps its
// permission bits; a new one gets 0666 less the umask. Returns 0 or the
// errno of the step that failed (the old file is then untouched and the
// temporary file removed). Logs nothing: callers log under their own name.
int write_file_atomically(const std::wstring& path, const std::string& bytes);

// The same, with the new file read back before it replaces the old one: it
// must hold `bytes` and pass `check` (given the bytes read, e.g. a parse),
// else k_atomic_read_back_failed (or the errno of the reading).
int write_file_atomically(const std::wstring& path, const std::string& bytes,
                          const std::function<bool(const std::string&)>& check);
