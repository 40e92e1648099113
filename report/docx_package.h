// The zip container of an Office Open XML document held in memory: its
// parts by name, in their stored order, plus the two bookkeeping parts every
// writer touches ([Content_Types].xml and a part's relationships). Free
// functions and plain records, safe from any thread on separate packages.
// Each returns 0 or a negative docx code and says why in `error`.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Codes of the document engine (negative, so that errno values stay apart).
enum docx_code {
    docx_bad_zip = -20,        // not a zip archive, or an entry cannot be read
    docx_too_large = -21,      // an entry expands past the engine's limit
    docx_missing_part = -22,   // a part every document needs is absent
    docx_bad_xml = -23,        // a part is not well-formed XML
    docx_not_in_table = -30,   // a table move outside a table
    docx_no_more = -31,        // a move ran out of lines, cells or characters
    docx_picture_unreadable = -40,
    docx_picture_format = -41, // neither JPEG nor PNG, or no size in it
};

// Bytes an entry or the whole package may expand to: far above any report,
// low enough that a zip bomb cannot exhaust memory.
constexpr std::size_t k_docx_part_limit = 256u << 20;

struct docx_part {
    std::string name;   // zip entry name, no leading '/'
    std::string bytes;
};

struct docx_package {
    std::vector<docx_part> parts;
};

int read_docx_package(const std::string& zip_bytes, docx_package& package, std::string& error);
// Deflates XML parts and stores already compressed media as they are;
// [Content_Types].xml goes first, as readers that stream the zip expect.
// All entries get the same fixed time, so equal packages give equal bytes.
int write_docx_package(const docx_package& package, std::string& zip_bytes, std::string& error);

docx_part* find_docx_part(docx_package& package, const std::string& name);
const docx_part* find_docx_part(const docx_package& package, const std::string& name);

// "word/_rels/document.xml.rels" for "word/document.xml".
std::string docx_rels_name(const std::string& part_name);
