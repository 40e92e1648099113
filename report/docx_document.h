// A word-processing document (.docx) held in memory with a typing cursor
// that behaves like Word's selection over a line model: every paragraph
// outside a table is one line, every table row is one line. Moving by cells
// selects the whole content of the cell reached (typing then replaces it,
// as after the Tab key); every other move leaves an insertion point and
// typing inserts there. Vertical moves keep the horizontal position; a
// merged cell (gridSpan) is one cell. One object per thread; each call
// returns 0 or a negative docx_code / errno and keeps the reason for
// last_error(). A failed move goes as far as it can.
#pragma once

#include <memory>
#include <string>
#include <vector>

// Where the cursor is: the line (0-based), the cell in a table row (-1 on
// a paragraph line), the character offset in the current paragraph, and
// whether the cell's whole content is selected.
struct docx_cursor {
    int line = 0;
    int cell = -1;
    int paragraph = 0;  // paragraph index inside the cell (0 on a body line)
    int offset = 0;
    bool cell_selected = false;
};

class docx_document {
public:
    docx_document();
    ~docx_document();
    docx_document(const docx_document&) = delete;
    docx_document& operator=(const docx_document&) = delete;

    // Reads a .docx file (or its bytes); the cursor goes to the start.
    int open(const std::wstring& path);
    int open_bytes(const std::string& zip_bytes);
    // Writes the document through a temporary file in the target's folder
    // and a rename, so that an existing file is replaced whole or not at all.
    int save(const std::wstring& path);
    int save_bytes(std::string& zip_bytes);

    int home_story();
    int home_row();  // fails outside a table
    int home_line();
    int end_line();
    // `moved`, when given, receives how many steps were made.
    int move_down(int lines, int* moved = nullptr);
    int move_up(int lines, int* moved = nullptr);
    int move_right_cells(int cells, int* moved = nullptr);
    int move_left_cells(int cells, int* moved = nullptr);
    int move_right_chars(int chars, int* moved = nullptr);
    int move_left_chars(int chars, int* moved = nullptr);

    // Line feeds become line breaks and tabs tab characters; characters
    // XML cannot carry are dropped.
    int type_text(const std::wstring& text);
    // An inline JPEG or PNG picture at the cursor. Without a size (either
    // side <= 0, or not below 1e5 points) it takes its pixel size at 96 dpi,
    // shrunk proportionally to the width available at the cursor (the
    // cell's or the page's text width), and a file placed so twice is
    // stored once; with a size it gets exactly width × height points.
    int add_picture(const std::wstring& path, double width_pt = 0, double height_pt = 0);

    // `rows` empty copies of the cursor's table row below it (cell and
    // paragraph properties kept, text, pictures and shading not); the
    // cursor stays in its row. Fails outside a table.
    int insert_rows_below(int rows);
    // The background of the cursor's cell, `fill` as six hex digits
    // ("C6EFCE"). Fails outside a cell.
    int shade_cell(const std::string& fill);

    // Removing what a document has no use for (Word's Rows.Delete,
    // Tables(1).Delete, Paragraphs(1).Range.Delete). The cursor goes to
    // the same cell of the row that followed (the row before when the last
    // went; the line after the table when its only row went), or to the
    // line that followed the table or paragraph. A table outside the
    // cursor fails with docx_not_in_table, a paragraph inside a table or
    // the body's last one with docx_no_more.
    int delete_row();
    int delete_table();
    int delete_paragraph();
    // Gives the cursor's table `widths.size()` columns of these widths
    // (twips): each row keeps its first cell and gets copies of it (its
    // properties and content, a merge undone), the grid and the table's
    // width follow. The cursor goes to the first cell of its row.
    int set_table_columns(const std::vector<long>& widths);

    // The package's core properties (docProps/core.xml): the title, the
    // author and last author when `creator` is not empty, and created and
    // modified at `when_utc` ("2025-01-31T08:15:00Z").
    int set_core_properties(const std::wstring& title, const std::wstring& creator, const std::string& when_utc);
    // A default page header holding one picture, `png` (PNG bytes) at
    // cx × cy points, in place of any header the section has.
    int set_header_picture(const std::string& png, double width_pt, double height_pt);

    // The text of the cursor's line: its paragraph (tabs and breaks as
    // '\t' and '\n'), or a table row's cells joined by tabs.
    std::wstring line_text() const;

    docx_cursor cursor() const;
    int line_count() const;
    const std::string& last_error() const;

    struct impl;

private:
    std::unique_ptr<impl> d_;
};
