// Writes sound as a RIFF/WAVE file of 32-bit IEEE floats, one track per
// channel, with a LIST/INFO comment (ICMT). The file is written beside its
// target under a temporary name and renamed over it, so a failed export
// leaves no half file. Free function without state, safe from any thread;
// it returns 0 or the system error and logs its failures under its name.
#pragma once

#include <string>
#include <vector>

// `tracks` hold equally long channels (at least one); `comment` is UTF-8
// text without NUL.
int write_wav_float(const std::wstring& path, int rate, const std::vector<const std::vector<float>*>& tracks,
                    const std::string& comment);
