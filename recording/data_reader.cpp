#include "recording/data_reader.h"

#include "recording/data_frame.h"
#include "recording/data_header.h"
#include "recording/data_info.h"
#include "recording/device_family.h"
#include "recording/frame_decoder.h"
#include "recording/index_json.h"
#include "recording/json_reading.h"
#include "core/log.h"
#include "core/regular_file.h"
#include "core/text_convert.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the frames lie: from the byte after the header to the first byte
// of the tail (the end of the file when there is none).
struct frame_area {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

struct file_closer {
    FILE* file = nullptr;
    file_closer() = default;
    ~file_closer()
    {
        if (file)
            std::fclose(file);
    }
    file_closer(const file_closer&) = delete;
    file_closer& operator=(const file_closer&) = delete;
};

int error_or_eio(int err) { return err ? err : EIO; }

// Reads up to `size` bytes at `offset` without moving the stream; returns
// the bytes read, or -1 with errno set.
std::int64_t read_at(FILE* file, std::int64_t offset, void* buffer, std::size_t size)
{
    const int fd = fileno(file);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, static_cast<char*>(buffer) + done, size - done,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Reads one 32-bit little-endian word at `offset`; false when the four
// bytes are not all there.
bool word_at(FILE* file, std::int64_t offset, std::uint32_t& value)
{
    unsigned char b[4];
    if (read_at(file, offset, b, 4) != 4)
        return false;
    value = le32(b);
    return true;
}

// "index_table" of the index JSON; an index holding anything but unsigned
// 32-bit numbers is not used at all, so the frames are found by walking.
void take_index(const std::string& name, const std::string& text, data_info& info)
{
    std::vector<std::uint32_t> index;
    if (read_index_table(text, index))
        info.index_table.insert(info.index_table.end(), index.begin(), index.end());
    else
        log_printf("read_data_config index tail not used: %zu bytes %s", text.size(), name.c_str());
}

// The name tail only adds the name and the mark: one that cannot be read is
// logged and the recording is read without them.
void take_name(const std::string& path, const std::string& text, data_info& info)
{
    Json::Value root;
    std::string error;
    if (!parse_json_object(text, root, error)) {
        log_printf("read_data_config name tail %s %s", escaped_bytes(error).c_str(), escaped_bytes(path).c_str());
        return;
    }
    const Json::Value* name = json_member(root, "name");
    const Json::Value* favorite = json_member(root, "favorite");
    if ((name && !name->isString()) || (favorite && !favorite->isInt()))
        return;
    if (name)
        info.data_name = wide_from_utf8(name->asString());
    if (favorite)
        info.favorite = favorite->asInt();
}

// Reads `size` bytes of a tail block into `text`; on a short read logs
// `line` with (bytes read, size, error) and returns the error.
int read_block(FILE* file, std::int64_t offset, std::int32_t size, std::string& text, const char* line)
{
    text.assign(static_cast<std::size_t>(size), '\0');
    errno = 0;
    const std::int64_t got = read_at(file, offset, &text[0], text.size());
    if (got != size) {
        const int err = error_or_eio(errno);
        log_printf(line, static_cast<int>(got), size, err);
        return err;
    }
    return 0;
}

// Reads the header: its size field, then that many bytes of JSON into
// `info`. `head_size` receives the size, so the frames start at 4 + head_size.
int read_header(const std::string& name, FILE* file, std::int64_t file_size, data_info& info,
                std::uint32_t& head_size)
{
    unsigned char size_field[4];
    errno = 0;
    if (read_at(file, 0, size_field, 4) != 4)
        return error_or_eio(errno);
    head_size = le32(size_field);
    // Checked before the allocation: a damaged size field must not ask
    // for gigabytes that the file does not have.
    const std::int64_t available = file_size - 4;
    if (head_size > available) {
        log_printf("read_data_config read head_size:%u,%d", head_size, static_cast<int>(available));
        return EIO;
    }
    std::string header;
    try {
        header.assign(head_size + 1, '\0');
    } catch (const std::bad_alloc&) {
        log_printf("read_data_config malloc head_size:%u err:%d,%s", head_size, ENOMEM, name.c_str());
        return ENOMEM;
    }
    errno = 0;
    const std::int64_t got = read_at(file, 4, &header[0], head_size);
    if (got != head_size) {
        log_printf("read_data_config read head_size:%u,%d", head_size, static_cast<int>(got));
        return error_or_eio(errno);
    }
    std::string error;
    if (parse_data_header(header.data(), head_size, info, error) != 0) {
        log_printf("%s,%s", escaped_bytes(name).c_str(), escaped_bytes(error).c_str());
        return -1;
    }
    return 0;
}

// A tail's size field at `offset`; 0 when its four bytes are not there.
std::int32_t tail_size_at(FILE* file, std::int64_t offset)
{
    std::uint32_t word = 0;
    return word_at(file, offset, word) ? static_cast<std::int32_t>(word) : 0;
}

// Room for the largest tail block, asked for before any is read so that
// read_block reuses it; logs `line` with (size, error) when it cannot be had.
int reserve_block(std::string& text, std::int32_t size, const char* line)
{
    try {
        text.reserve(static_cast<std::size_t>(size) + 1);
    } catch (const std::bad_alloc&) {
        log_printf(line, size, ENOMEM);
        return ENOMEM;
    }
    return 0;
}

// Families 3 and later end with: index JSON, its size L, name JSON, its
// size K. `body` is the byte count after the header; `area.end` moves to
// the start of the index JSON.
int read_name_and_index_tails(const std::string& name, FILE* file, std::int64_t file_size, std::int64_t body,
                              data_info& info, frame_area& area)
{
    const std::int32_t k = body >= 4 ? tail_size_at(file, file_size - 4) : 0;
    if (k <= 0 || k > body - 8) {
        log_printf("read_data_config data_tail_size:%d,%d", k, errno);
        return -3;
    }
    const std::int32_t l = tail_size_at(file, file_size - 8 - k);
    if (l <= 0 || l > body - 8 - k) {
        log_printf("read_data_config data_tail_size:%d,%d", l, errno);
        return -4;
    }
    std::string text;
    int err = reserve_block(text, k > l ? k : l, "read_data_config malloc data_tail_size2:%d,%d");
    if (err)
        return err;
    err = read_block(file, file_size - 4 - k, k, text, "read_data_config read data_tail_size:%d,%d errno:%d");
    if (err)
        return err;
    take_name(name, text, info);
    err = read_block(file, file_size - 8 - k - l, l, text, "read_data_config read data_tail_size2:%d,%d errno:%d");
    if (err)
        return err;
    take_index(name, text, info);
    area.end = file_size - 8 - k - l;
    return 0;
}

// Family 2, and family 0 when its header says so, end with: index JSON,
// its size K. `area.end` moves to the start of the index JSON.
int read_index_tail(const std::string& name, FILE* file, std::int64_t file_size, std::int64_t body,
                    data_info& info, frame_area& area)
{
    const std::int32_t k = body >= 4 ? tail_size_at(file, file_size - 4) : 0;
    if (k < 1 || k > body - 4) {
        log_printf("read_data_config data_tail_size:%d,%d", k, errno);
        return -3;
    }
    std::string text;
    int err = reserve_block(text, k, "read_data_config malloc data_tail_size:%d,%d");
    if (err)
        return err;
    err = read_block(file, file_size - 4 - k, k, text, "read_data_config read data_tail_size:%d,%d errno:%d");
    if (err)
        return err;
    take_index(name, text, info);
    area.end = file_size - 4 - k;
    return 0;
}

// The header into `info`, then the tails of its family; `area` receives
// where the frames lie.
int read_layout(const std::string& name, data_info& info, FILE* file, frame_area& area)
{
    struct stat st;
    if (::fstat(fileno(file), &st) != 0)
        return errno;
    const std::int64_t file_size = st.st_size;
    std::uint32_t head_size = 0;
    if (const int err = read_header(name, file, file_size, info, head_size))
        return err;

    area.start = 4 + static_cast<std::int64_t>(head_size);
    area.end = file_size;
    info.index_table.clear();
    const std::int64_t body = file_size - area.start;
    if (is_camera_family(info.device_family))
        return read_name_and_index_tails(name, file, file_size, body, info, area);
    if (is_discharge_family(info.device_family) || (is_aqs_family(info.device_family) && info.has_index_tail))
        return read_index_tail(name, file, file_size, body, info, area);
    return 0;
}

} // namespace

int read_data_config(const std::wstring& path, data_info& info, FILE* file)
{
    const std::string name = utf8_from_wide(path);
    file_closer closer;
    if (!file) {
        const int err = open_regular_stream(name, file, "read_data_config");
        if (err)
            return err;
        closer.file = file;
    }
    frame_area area;
    const int err = read_layout(name, info, file, area);
    if (err)
        return err;
    if (fseeko(file, static_cast<off_t>(area.start), SEEK_SET) != 0)
        return errno;
    return 0;
}

int read_data_frames(const std::wstring& path, int start_frame, int& frame_count,
                     std::vector<data_frame>& frames, data_info& info, bool& end_of_file)
{
    const int wanted = frame_count;
    frame_count = 0;
    end_of_file = false;
    frames.clear();
    const std::string name = utf8_from_wide(path);
    file_closer closer;
    if (const int err = open_regular_stream(name, closer.file, "read_data_frames")) {
        log_printf("read_data_frames open err:%d,%s", err, name.c_str());
        return err;
    }
    FILE* file = closer.file;
    frame_area area;
    int err = read_layout(name, info, file, area);
    if (err) {
        log_printf("read_data_frames read_data_config err:%d,%s", err, name.c_str());
        return err;
    }

    const bool big_endian = has_big_endian_frames(info.device_family);
    auto length_of = [big_endian](const unsigned char* b) { return big_endian ? be32(b) : le32(b); };
    unsigned char field[4];
    std::int64_t pos = area.start;
    const std::size_t start = start_frame > 0 ? static_cast<std::size_t>(start_frame) : 0;
    if (start < info.index_table.size()) {
        // One seek however late the frame: the index gives its offset.
        pos = area.start + info.index_table[start];
    } else {
        for (std::size_t k = 0; k < start; ++k) {
            if (area.end - pos < 4 || read_at(file, pos, field, 4) != 4) {
                end_of_file = true;
                return 0;
            }
            pos += 4 + static_cast<std::int64_t>(length_of(field));
        }
    }
    if (wanted <= 0)
        return 0;

    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[k_frame_buffer_size]);
    if (!buffer) {
        log_printf("read_data_frames malloc:%u err:%d,%s", k_frame_buffer_size, ENOMEM, name.c_str());
        return ENOMEM;
    }
    try {
        while (static_cast<int>(frames.size()) < wanted) {
            if (area.end - pos < 4 || read_at(file, pos, field, 4) != 4) {
                end_of_file = true;
                break;
            }
            const std::uint32_t length = length_of(field);
            if (length > k_frame_buffer_size)
                break;
            if (length > area.end - pos - 4 || read_at(file, pos + 4, buffer.get(), length) != length) {
                end_of_file = true;
                break;
            }
            frames.emplace_back();
            decode_data_frame(info.device_family, buffer.get(), length, frames.back(), 1.0, false);
            pos += 4 + static_cast<std::int64_t>(length);
        }
    } catch (const std::bad_alloc&) {
        // The frames read so far are kept; the caller sees the shorter count.
        log_printf("read_data_frames malloc frame:%d err:%d,%s", static_cast<int>(frames.size()), ENOMEM,
                   name.c_str());
    }
    frame_count = static_cast<int>(frames.size());
    return 0;
}

int count_data_frames(const std::wstring& path, int& count)
{
    count = 0;
    const std::string name = utf8_from_wide(path);
    file_closer closer;
    if (const int err = open_regular_stream(name, closer.file, "count_data_frames"))
        return err;
    data_info info;
    frame_area area;
    const int err = read_layout(name, info, closer.file, area);
    if (err)
        return err;
    const bool big_endian = has_big_endian_frames(info.device_family);
    unsigned char field[4];
    for (std::int64_t pos = area.start; area.end - pos >= 4; ++count) {
        if (read_at(closer.file, pos, field, 4) != 4)
            break;
        pos += 4 + static_cast<std::int64_t>(big_endian ? be32(field) : le32(field));
    }
    return 0;
}

int read_data_header_start(const char* bytes, std::size_t size, data_info& info)
{
    if (size < 4)
        return EIO;
    const std::uint32_t head_size = le32(reinterpret_cast<const unsigned char*>(bytes));
    if (head_size > size - 4)
        return EIO;
    std::string error;
    if (parse_data_header(bytes + 4, head_size, info, error) != 0) {
        log_printf("read_data_header_start %s", error.c_str());
        return -1;
    }
    return 0;
}
