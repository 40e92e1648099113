// One temporary folder per fuzzing process, for readers that take a folder
// or write beside the file they read. Removed when the process exits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& fuzz_folder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "taqs_fuzz_XXXXXX").string();
        const char* made = ::mkdtemp(&pattern[0]);
        std::string path = made ? made : std::string();
        if (!path.empty())
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(fuzz_folder(), ec);
            });
        return path;
    }();
    return folder;
}

// Writes the input as `name` in the folder; false when that fails.
inline bool write_fuzz_input(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz_folder() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}
