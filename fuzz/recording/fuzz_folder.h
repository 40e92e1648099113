// One temporary folder per fuzzing process, for readers that take a folder
// or write beside the file they read. Removed when the process exits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class fuzz_temp_folder {
public:
    fuzz_temp_folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "taqs_fuzz_XXXXXX").string();
        if (::mkdtemp(&pattern[0]))
            path_ = pattern;
    }
    ~fuzz_temp_folder()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    fuzz_temp_folder(const fuzz_temp_folder&) = delete;
    fuzz_temp_folder& operator=(const fuzz_temp_folder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The process's folder; empty when it could not be made.
inline const std::string& fuzz_folder()
{
    static const fuzz_temp_folder folder;
    return folder.path();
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
