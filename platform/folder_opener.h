// Opens a folder in the desktop's file manager through QDesktopServices
// (xdg-open); no shell command line is ever built. Tests replace the opener
// through the seam below. GUI thread.
#pragma once

#include <functional>
#include <string>

bool open_folder(const std::wstring& folder);

using folder_opener_fn = std::function<bool(const std::wstring&)>;
// Replaces the opener (an empty function restores the desktop's).
void set_folder_opener(folder_opener_fn opener);
