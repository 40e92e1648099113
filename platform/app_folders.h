// Where the application keeps its files on Linux. Pure look-ups through
// QStandardPaths; nothing is created here. Safe from any thread once the
// Qt application exists.
#pragma once

#include <string>

// GenericDataLocation + "/TAqsViewer" (normally ~/.local/share/TAqsViewer),
// without a trailing '/'.
std::wstring app_data_folder();
// DocumentsLocation + "/tavrotech/TAqsViewer": the folder of older versions.
std::wstring legacy_folder();
std::wstring desktop_folder();
// Full path of the running executable (/proc/self/exe); empty on failure
// with `error` set to the errno.
std::wstring executable_path(int* error = nullptr);
