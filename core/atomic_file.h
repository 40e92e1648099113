// Replaces a whole file so that a crash or a full disk never leaves it cut
// short: the bytes go to a new file in the same folder, are flushed to disk
// and then renamed over the old one. Free function without state, safe from
// any thread; two writers of the same path must be serialised by the caller.
#pragma once

#include <string>

// Writes `bytes` as the new content of `path`. An existing file keeps its
// permission bits; a new one gets 0666 less the umask. Returns 0 or the
// errno of the step that failed (the old file is then untouched and the
// temporary file removed). Logs nothing: callers log under their own name.
int write_file_atomically(const std::wstring& path, const std::string& bytes);
