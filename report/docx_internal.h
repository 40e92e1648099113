// Internals of docx_document shared by its source files: the parsed parts,
// the line model and the cursor. Not for use outside the engine.
#pragma once

#include "report/docx_document.h"
#include "report/docx_package.h"

#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

extern const char k_ns_main[];
extern const char k_ns_rel[];
extern const char k_ns_wp[];
extern const char k_ns_a[];
extern const char k_ns_pic[];
extern const char k_rel_image[];

// Width the engine gives one character when a vertical move has to keep a
// horizontal position inside text: it has no layout, so 5 pt (100 twips,
// about half an em of the 10–11 pt body text) stands in for the glyphs.
constexpr long k_char_twips = 100;
// Word's default left and right cell margins (0.08 in each).
constexpr long k_cell_margin_twips = 108;

struct docx_cell {
    pugi::xml_node tc;
    long x_left = 0;   // twips from the table's left edge
    long x_right = 0;
};

struct docx_line {
    pugi::xml_node node;  // w:p, or w:tr for a table row
    int table = -1;       // index of the table for a row, -1 for a paragraph
    std::vector<docx_cell> cells;
};

struct docx_caret {
    int line = 0;
    int cell = -1;
    pugi::xml_node para;
    int offset = 0;
    bool cell_selected = false;
    long desired_x = -1;  // kept over successive vertical moves
};

struct docx_document::impl {
    docx_package package;
    std::string main_name;  // "word/document.xml"
    std::string main_dir;   // "word/"
    pugi::xml_document main;
    pugi::xml_document rels;
    pugi::xml_document types;
    std::vector<docx_line> lines;
    docx_caret caret;
    long text_width = 9638;  // twips between the page margins
    unsigned next_drawing_id = 1;
    unsigned next_media = 1;
    // Media parts already written for a picture file: a file that fills
    // two cells is stored once. Key: the file's path; value: its
    // relationship id and the part's number and extension.
    struct media_part {
        std::string rel_id;
        unsigned number = 0;
        std::string extension;
        int width = 0;  // upright pixels of the file the part was made of
        int height = 0;
    };
    std::vector<std::pair<std::wstring, media_part>> media_by_file;
    std::string error;
    pugi::xml_document scratch;  // holds copied run properties while a cell is cleared

    int fail(int code, const std::string& why)
    {
        error = why;
        return code;
    }
    int load(const std::string& zip_bytes);
    void build_lines();

    // Cursor helpers (docx_cursor.cpp).
    bool has_lines() const { return !lines.empty(); }
    void place_at_cell(int line, int cell, bool select);
    void place_by_x(int line, long x);
    long caret_x() const;
    std::vector<pugi::xml_node> cell_paragraphs(pugi::xml_node tc) const;
    pugi::xml_node first_paragraph(pugi::xml_node tc);

    // Text helpers (docx_text.cpp).
    void clear_selected_cell(pugi::xml_node& run_props);
    pugi::xml_node insert_run(pugi::xml_node para, int offset, pugi::xml_node props_source);
    pugi::xml_node props_at(pugi::xml_node para, int offset) const;
    // Before inserting at the caret: a selected cell's content goes (its
    // first formatting kept), the remembered column is dropped; returns the
    // run formatting the insertion takes.
    pugi::xml_node begin_insertion();
};

// A part parsed as the engine keeps them (docx_code on failure, `error`
// saying where), and written back with the XML declaration Word writes.
int parse_part(const docx_part& part, pugi::xml_document& doc, std::string& error);
std::string serialise_part(const pugi::xml_document& doc);

// The wp:inline of drawing number `id` showing the picture of relationship
// `rel_id` (named `media_name` in the package) at cx × cy EMU, described by
// `description` (docx_picture.cpp).
void append_inline_picture(pugi::xml_node drawing, const std::string& rel_id, const std::string& media_name,
                           unsigned id, long long cx, long long cy, const std::wstring& description);
// A Default content type for `extension` unless one is there.
void ensure_default_type(pugi::xml_node types, const char* extension, const char* content_type);
// An rId not yet used in the relationships `rels`.
std::string new_relationship_id(pugi::xml_node rels);

// Characters of a paragraph as the cursor counts them: every code point of
// its text, and one for each tab, break, drawing or symbol.
int paragraph_length(pugi::xml_node para);
