// Table rows added below the cursor and cell shading: what a table of
// variable length (one row per recording) needs from the engine, as Word's
// Selection.InsertRowsBelow and Cells.Shading do.
#include "report/docx_internal.h"

#include <cstring>

namespace {

const char k_not_in_table[] = "the cursor is not in a table row";

// The children of w:tcPr in the schema's order, up to those after w:shd.
const char* const k_tc_pr_after_shd[] = {"w:noWrap", "w:tcMar", "w:textDirection", "w:tcFitText", "w:vAlign",
                                         "w:hideMark", "w:headers", "w:cellIns", "w:cellDel", "w:cellMerge",
                                         "w:tcPrChange"};

// A copy of a row for new content: the cells keep their properties and
// each its first paragraph's properties; text, pictures and shading go.
void empty_row(pugi::xml_node tr)
{
    for (pugi::xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
        tc.child("w:tcPr").remove_child("w:shd");
        pugi::xml_node keep = tc.child("w:p");
        for (pugi::xml_node c = tc.first_child(); c;) {
            pugi::xml_node next = c.next_sibling();
            if (std::strcmp(c.name(), "w:tcPr") != 0 && c != keep)
                tc.remove_child(c);
            c = next;
        }
        if (!keep) {
            tc.append_child("w:p");
            continue;
        }
        for (pugi::xml_node c = keep.first_child(); c;) {
            pugi::xml_node next = c.next_sibling();
            if (std::strcmp(c.name(), "w:pPr") != 0)
                keep.remove_child(c);
            c = next;
        }
    }
}

} // namespace

int docx_document::insert_rows_below(int rows)
{
    impl& m = *d_;
    if (!m.has_lines() || m.lines[std::size_t(m.caret.line)].table < 0)
        return m.fail(docx_not_in_table, k_not_in_table);
    const int line = m.caret.line;
    const int cell = m.caret.cell;
    pugi::xml_node tr = m.lines[std::size_t(line)].node;
    pugi::xml_node after = tr;
    for (int i = 0; i < rows; ++i) {
        pugi::xml_node copy = tr.parent().insert_copy_after(tr, after);
        empty_row(copy);
        after = copy;
    }
    // The line model follows the new rows; the cursor stays where it was.
    m.build_lines();
    if (cell >= 0)
        m.place_at_cell(line, cell, m.caret.cell_selected);
    return 0;
}

int docx_document::shade_cell(const std::string& fill)
{
    impl& m = *d_;
    if (!m.has_lines() || m.caret.cell < 0)
        return m.fail(docx_not_in_table, k_not_in_table);
    pugi::xml_node tc = m.lines[std::size_t(m.caret.line)].cells[std::size_t(m.caret.cell)].tc;
    pugi::xml_node pr = tc.child("w:tcPr");
    if (!pr)
        pr = tc.prepend_child("w:tcPr");
    pugi::xml_node shd = pr.child("w:shd");
    if (!shd) {
        pugi::xml_node before;
        for (pugi::xml_node c = pr.first_child(); c && !before; c = c.next_sibling())
            for (const char* name : k_tc_pr_after_shd)
                if (std::strcmp(c.name(), name) == 0) {
                    before = c;
                    break;
                }
        shd = before ? pr.insert_child_before("w:shd", before) : pr.append_child("w:shd");
    }
    shd.remove_attribute("w:val");
    shd.remove_attribute("w:color");
    shd.remove_attribute("w:fill");
    shd.append_attribute("w:val") = "clear";
    shd.append_attribute("w:color") = "auto";
    shd.append_attribute("w:fill") = fill.c_str();
    return 0;
}
