/*
 * Converts between the bytes of a zip archive and a list of named parts, using libzip on memory
 * buffers only. Reading unpacks entry by entry, checks the declared size before allocating, and
 * refuses a repeated name, so that a lookup by name has a single answer in a package just read.
 * Writing queues the parts in a new archive, lets zip_close produce the bytes in a memory source,
 * then reads that source back. The smart pointers release libzip handles on early returns, so the
 * points where libzip takes over a handle decide who frees it.
 */
#include "report/docx_package.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>

namespace {

// Discards instead of closing: an archive abandoned on an early return is dropped without being
// written.
struct zip_closer {
    void operator()(zip_t* z) const { zip_discard(z); }
};
// Gives up one reference; libzip destroys the source when the last one goes.
struct source_freer {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using zip_ptr = std::unique_ptr<zip_t, zip_closer>;
using source_ptr = std::unique_ptr<zip_source_t, source_freer>;

// The text belongs to the error object, so it is copied into a string here, before the callers run
// zip_error_fini.
std::string zip_error_text(zip_error_t* e)
{
    const char* text = zip_error_strerror(e);
    return text ? text : "unknown zip error";
}

// Decides by the suffix, ignoring case: "word/media/image1.PNG" is stored, "word/document.xml" is
// deflated. Embedded .docx and .xlsx files count because they are zip archives themselves.
bool is_compressed_media(const std::string& name)
{
    static const char* const suffixes[] = {".jpeg", ".jpg", ".png", ".gif", ".zip", ".docx", ".xlsx"};
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* s : suffixes) {
        const std::string suffix(s);
        if (lower.size() >= suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

// 2024-01-01 00:00:00 UTC: a fixed entry time keeps the output reproducible.
constexpr time_t k_entry_time = 1704067200;

} // namespace

// On failure `package` keeps the parts read so far, so its content counts only when 0 is returned.
int read_docx_package(const std::string& zip_bytes, docx_package& package, std::string& error)
{
    package.parts.clear();
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 means libzip neither copies nor frees the bytes; `zip_bytes` has to outlive `archive`,
    // which it does within this call.
    zip_source_t* raw = zip_source_buffer_create(zip_bytes.data(), zip_bytes.size(), 0, &ze);
    if (!raw) {
        error = zip_error_text(&ze);
        zip_error_fini(&ze);
        return docx_bad_zip;
    }
    zip_ptr archive(zip_open_from_source(raw, ZIP_RDONLY, &ze));
    if (!archive) {
        error = "not a zip archive: " + zip_error_text(&ze);
        zip_error_fini(&ze);
        // A failed open leaves the source with the caller; after a successful one the archive
        // frees it.
        zip_source_free(raw);
        return docx_bad_zip;
    }
    zip_error_fini(&ze);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    std::size_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            error = "entry " + std::to_string(i) + " has no readable directory record";
            return docx_bad_zip;
        }
        std::string name = st.name;
        if (!name.empty() && name.back() == '/')
            continue;  // folder entries carry no part
        // The entry's own size is tested first so that the sum cannot wrap around. With 200 MiB
        // already read, an entry of 100 MiB is refused although it would pass alone.
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > k_docx_part_limit || total + st.size > k_docx_part_limit) {
            error = "entry " + name + " expands past the size limit";
            return docx_too_large;
        }
        // Declared after `archive` and closed at the end of each pass, so no entry outlives the
        // archive it reads from.
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive.get(), zip_uint64_t(i), 0),
                                                               zip_fclose);
        if (!file) {
            error = "entry " + name + " cannot be opened: " + zip_error_text(zip_get_error(archive.get()));
            return docx_bad_zip;
        }
        docx_part part;
        part.name = std::move(name);
        part.bytes.resize(std::size_t(st.size));
        zip_int64_t done = 0;
        // zip_fread may deliver less than asked, hence the loop. It stops at the declared size,
        // which is also the buffer's size; an empty entry skips it and still passes the check
        // below.
        while (done < zip_int64_t(st.size)) {
            const zip_int64_t n = zip_fread(file.get(), &part.bytes[std::size_t(done)], st.size - zip_uint64_t(done));
            if (n <= 0)
                break;
            done += n;
        }
        if (done != zip_int64_t(st.size)) {
            error = "entry " + part.name + " is damaged: " + zip_error_text(zip_file_get_error(file.get()));
            return docx_bad_zip;
        }
        total += part.bytes.size();
        if (find_docx_part(package, part.name)) {
            error = "entry " + part.name + " occurs twice";
            return docx_bad_zip;
        }
        package.parts.push_back(std::move(part));
    }
    return 0;
}

int write_docx_package(const docx_package& package, std::string& zip_bytes, std::string& error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    source_ptr target(zip_source_buffer_create(nullptr, 0, 0, &ze));
    if (!target) {
        error = zip_error_text(&ze);
        zip_error_fini(&ze);
        return docx_bad_zip;
    }
    // The archive takes a reference of its own; ours keeps the written
    // bytes readable after zip_close.
    zip_source_keep(target.get());
    zip_ptr archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, &ze));
    if (!archive) {
        // Drops the extra reference taken above, which no archive took over; `target` drops the
        // other one on return.
        zip_source_free(target.get());
        error = zip_error_text(&ze);
        zip_error_fini(&ze);
        return docx_bad_zip;
    }
    zip_error_fini(&ze);

    // Pointers avoid copying the parts' bytes. Apart from the content types, the parts keep their
    // stored order.
    std::vector<const docx_part*> order;
    for (const docx_part& p : package.parts)
        if (p.name == "[Content_Types].xml")
            order.push_back(&p);
    for (const docx_part& p : package.parts)
        if (p.name != "[Content_Types].xml")
            order.push_back(&p);

    for (const docx_part* p : order) {
        // The bytes are not copied but read during zip_close, so the parts must stay unchanged
        // until then.
        zip_source_t* data = zip_source_buffer(archive.get(), p->bytes.data(), p->bytes.size(), 0);
        if (!data) {
            error = "cannot buffer " + p->name;
            return docx_bad_zip;
        }
        const zip_int64_t index = zip_file_add(archive.get(), p->name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // Only a successful zip_file_add hands `data` to the archive.
            zip_source_free(data);
            error = "cannot add " + p->name + ": " + zip_error_text(zip_get_error(archive.get()));
            return docx_bad_zip;
        }
        zip_set_file_compression(archive.get(), zip_uint64_t(index),
                                 is_compressed_media(p->name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(archive.get(), zip_uint64_t(index), k_entry_time, 0);
    }
    // When this fails the archive still exists, and `archive` discards it on return.
    if (zip_close(archive.get()) != 0) {
        error = "cannot write the archive: " + zip_error_text(zip_get_error(archive.get()));
        return docx_bad_zip;
    }
    archive.release();  // zip_close freed it

    zip_source_t* s = target.get();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(s, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(s) != 0) {
        error = "cannot read the written archive back";
        return docx_bad_zip;
    }
    zip_bytes.resize(std::size_t(st.size));
    const zip_int64_t n = zip_source_read(s, &zip_bytes[0], st.size);
    zip_source_close(s);
    if (n != zip_int64_t(st.size)) {
        error = "the written archive is short";
        return docx_bad_zip;
    }
    return 0;
}

docx_part* find_docx_part(docx_package& package, const std::string& name)
{
    for (docx_part& p : package.parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

const docx_part* find_docx_part(const docx_package& package, const std::string& name)
{
    for (const docx_part& p : package.parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

// "word/header1.xml" gives "word/_rels/header1.xml.rels"; a part at the top level, "a.xml", gives
// "_rels/a.xml.rels".
std::string docx_rels_name(const std::string& part_name)
{
    const std::size_t slash = part_name.rfind('/');
    if (slash == std::string::npos)
        return "_rels/" + part_name + ".rels";
    return part_name.substr(0, slash) + "/_rels/" + part_name.substr(slash + 1) + ".rels";
}
