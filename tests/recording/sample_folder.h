// A temporary home with one sample recording written into it, for the
// recording tests.
#pragma once

#include "tools/sample_writer.h"
#include "tests/support/test_home.h"

#include <string>

struct sample_folder {
    explicit sample_folder(const recording_plan& plan, const std::wstring& dir_name = L"rec_0917");

    std::wstring folder;  // home/set/<dir_name>
    std::wstring dir_name;
    recording_plan plan;     // as written (family defaults filled in)
    sample_result result;
    int written = -1;     // write_sample_recording's result

    test_home home;
};
