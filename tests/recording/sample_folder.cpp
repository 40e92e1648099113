/*
 * Writes one recording from a plan into a temporary home and keeps the writer's result code.
 */
#include "tests/recording/sample_folder.h"

#include "core/file_ops.h"

sample_folder::sample_folder(const recording_plan& s, const std::wstring& dir)
    : dir_name(dir), plan(resolved_recording_plan(s))
{
    // `home` is declared last, so the path can only be built here in the body, once all members
    // exist.
    folder = join_path(join_path(home.wpath(), L"set"), dir_name);
    written = write_sample_recording(folder, s, &result);
}
