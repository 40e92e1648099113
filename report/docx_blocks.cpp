// Removing rows, tables and paragraphs, and giving a table its columns:
// what a document of variable content needs besides typing (a row whose
// value is empty, a table of findings a survey has none of, a table whose
// columns come from a list).
#include "report/docx_internal.h"

#include <algorithm>
#include <cstring>

namespace {

const char k_not_in_table[] = "the cursor is not in a table row";

// The table element of line `line`.
pugi::xml_node table_of(const docx_document::impl& m, int line)
{
    pugi::xml_node n = m.lines[std::size_t(line)].node;
    while (n && std::strcmp(n.name(), "w:tbl") != 0)
        n = n.parent();
    return n;
}

// Puts the cursor on line `line` (clamped), in cell `cell` of a table row
// or at the start of a paragraph.
void place(docx_document::impl& m, int line, int cell)
{
    m.caret = docx_caret();
    if (m.lines.empty())
        return;
    line = std::clamp(line, 0, int(m.lines.size()) - 1);
    const docx_line& l = m.lines[std::size_t(line)];
    if (l.table >= 0 && !l.cells.empty())
        m.place_at_cell(line, std::clamp(cell, 0, int(l.cells.size()) - 1), false);
    else
        m.place_by_x(line, 0);
}

// The lines of a table: first and one past the last.
void table_lines(const docx_document::impl& m, int line, int& first, int& end)
{
    const int table = m.lines[std::size_t(line)].table;
    first = line;
    while (first > 0 && m.lines[std::size_t(first - 1)].table == table)
        --first;
    end = line;
    while (end < int(m.lines.size()) && m.lines[std::size_t(end)].table == table)
        ++end;
}

void set_width(pugi::xml_node tc_pr, long width)
{
    pugi::xml_node w = tc_pr.child("w:tcW");
    if (!w)
        w = tc_pr.prepend_child("w:tcW");
    w.remove_attribute("w:w");
    w.remove_attribute("w:type");
    w.append_attribute("w:w") = std::to_string(width).c_str();
    w.append_attribute("w:type") = "dxa";
}

} // namespace

int docx_document::delete_row()
{
    impl& m = *d_;
    if (!m.has_lines() || m.lines[std::size_t(m.caret.line)].table < 0)
        return m.fail(docx_not_in_table, k_not_in_table);
    const int line = m.caret.line;
    const int cell = std::max(0, m.caret.cell);
    int first = 0, end = 0;
    table_lines(m, line, first, end);
    if (end - first == 1)
        return delete_table();
    pugi::xml_node tr = m.lines[std::size_t(line)].node;
    tr.parent().remove_child(tr);
    m.build_lines();
    // The row that followed now has the removed row's line; after the last
    // row the cursor goes to the one before it.
    place(m, line + 1 == end ? line - 1 : line, cell);
    return 0;
}

int docx_document::delete_table()
{
    impl& m = *d_;
    if (!m.has_lines() || m.lines[std::size_t(m.caret.line)].table < 0)
        return m.fail(docx_not_in_table, k_not_in_table);
    int first = 0, end = 0;
    table_lines(m, m.caret.line, first, end);
    pugi::xml_node tbl = table_of(m, m.caret.line);
    if (!tbl)
        return m.fail(docx_not_in_table, k_not_in_table);
    tbl.parent().remove_child(tbl);
    m.build_lines();
    place(m, first, 0);
    return 0;
}

int docx_document::delete_paragraph()
{
    impl& m = *d_;
    if (!m.has_lines() || m.lines[std::size_t(m.caret.line)].table >= 0)
        return m.fail(docx_no_more, "the cursor is not on a paragraph outside a table");
    const int line = m.caret.line;
    pugi::xml_node p = m.lines[std::size_t(line)].node;
    // The body ends with a paragraph (before its section properties):
    // Word refuses a document whose last block is a table.
    pugi::xml_node next = p.next_sibling();
    while (next && std::strcmp(next.name(), "w:sectPr") == 0)
        next = next.next_sibling();
    if (!next)
        return m.fail(docx_no_more, "the body's last paragraph stays");
    p.parent().remove_child(p);
    m.build_lines();
    place(m, line, 0);
    return 0;
}

int docx_document::set_table_columns(const std::vector<long>& widths)
{
    impl& m = *d_;
    if (!m.has_lines() || m.lines[std::size_t(m.caret.line)].table < 0)
        return m.fail(docx_not_in_table, k_not_in_table);
    if (widths.empty() || std::any_of(widths.begin(), widths.end(), [](long w) { return w <= 0; }))
        return m.fail(docx_no_more, "a table needs columns of a positive width");
    const int line = m.caret.line;
    pugi::xml_node tbl = table_of(m, line);
    if (!tbl)
        return m.fail(docx_not_in_table, k_not_in_table);

    long total = 0;
    for (long w : widths)
        total += w;
    pugi::xml_node grid = tbl.child("w:tblGrid");
    if (!grid)
        grid = tbl.insert_child_after("w:tblGrid", tbl.child("w:tblPr"));
    while (pugi::xml_node col = grid.first_child())
        grid.remove_child(col);
    for (long w : widths)
        grid.append_child("w:gridCol").append_attribute("w:w") = std::to_string(w).c_str();
    if (pugi::xml_node tbl_w = tbl.child("w:tblPr").child("w:tblW")) {
        tbl_w.remove_attribute("w:w");
        tbl_w.remove_attribute("w:type");
        tbl_w.append_attribute("w:w") = std::to_string(total).c_str();
        tbl_w.append_attribute("w:type") = "dxa";
    }

    int first = 0, end = 0;
    table_lines(m, line, first, end);
    for (int i = first; i < end; ++i) {
        pugi::xml_node tr = m.lines[std::size_t(i)].node;
        pugi::xml_node prototype = tr.child("w:tc");
        if (!prototype)
            continue;
        for (pugi::xml_node tc = prototype.next_sibling("w:tc"); tc;) {
            pugi::xml_node next = tc.next_sibling("w:tc");
            tr.remove_child(tc);
            tc = next;
        }
        pugi::xml_node pr = prototype.child("w:tcPr");
        if (!pr)
            pr = prototype.prepend_child("w:tcPr");
        pr.remove_child("w:gridSpan");
        pr.remove_child("w:hMerge");
        set_width(pr, widths[0]);
        pugi::xml_node after = prototype;
        for (std::size_t k = 1; k < widths.size(); ++k) {
            after = tr.insert_copy_after(prototype, after);
            set_width(after.child("w:tcPr"), widths[k]);
        }
    }
    m.build_lines();
    place(m, line, 0);
    return 0;
}
