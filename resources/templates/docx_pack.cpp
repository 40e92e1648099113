// taqs_docx_pack: zips the XML sources of a report template into a .docx at
// build time. Usage: taqs_docx_pack <out.docx> <entry>=<file> ...
// Entries go in the order given ([Content_Types].xml first), deflated, all
// with one fixed time, so that a rebuild gives the same bytes.
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: taqs_docx_pack <out.docx> <entry>=<file> ...\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string temporary = out + ".part";
    std::remove(temporary.c_str());
    int error = 0;
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive) {
        std::fprintf(stderr, "taqs_docx_pack: cannot create %s (libzip error %d)\n", temporary.c_str(), error);
        return 1;
    }
    const time_t entry_time = 1704067200;  // 2024-01-01 00:00:00 UTC
    for (int i = 2; i < argc; ++i) {
        const char* equals = std::strchr(argv[i], '=');
        if (!equals || equals == argv[i]) {
            std::fprintf(stderr, "taqs_docx_pack: '%s' is not <entry>=<file>\n", argv[i]);
            zip_discard(archive);
            return 2;
        }
        const std::string entry(argv[i], std::size_t(equals - argv[i]));
        zip_source_t* source = zip_source_file(archive, equals + 1, 0, -1);
        const zip_int64_t index = source ? zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            std::fprintf(stderr, "taqs_docx_pack: cannot add %s: %s\n", equals + 1, zip_strerror(archive));
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return 1;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive, zip_uint64_t(index), entry_time, 0);
    }
    if (zip_close(archive) != 0) {
        std::fprintf(stderr, "taqs_docx_pack: cannot write %s: %s\n", temporary.c_str(), zip_strerror(archive));
        zip_discard(archive);
        return 1;
    }
    if (std::rename(temporary.c_str(), out.c_str()) != 0) {
        std::perror("taqs_docx_pack: rename");
        return 1;
    }
    return 0;
}
