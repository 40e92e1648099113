// Cursor moves over the line model, with the semantics of Word's selection.
#include "report/docx_internal.h"

#include <algorithm>
#include <cstring>

// Gives the paragraphs in reading order, descending into wrappers at any depth. The result may be
// empty for a cell written without a paragraph; callers that take front() or back() rely on
// place_at_cell having run on the cell first.
std::vector<pugi::xml_node> docx_document::impl::cell_paragraphs(pugi::xml_node tc) const
{
    std::vector<pugi::xml_node> out;
    // Depth-first over the cell's own block content: paragraphs directly
    // in it or in content controls, never those of nested tables.
    auto walk = [&out](pugi::xml_node parent, auto& self) -> void {
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (std::strcmp(c.name(), "w:p") == 0)
                out.push_back(c);
            else if (std::strcmp(c.name(), "w:sdt") == 0)
                self(c.child("w:sdtContent"), self);
            else if (std::strcmp(c.name(), "w:customXml") == 0)
                self(c, self);
        }
    };
    // The lambda receives itself as an argument because a lambda with an auto type cannot name
    // itself in its own body.
    walk(tc, walk);
    return out;
}

// Not a pure query: it can change the document, so merely moving the cursor into a cell without a
// paragraph adds one.
pugi::xml_node docx_document::impl::first_paragraph(pugi::xml_node tc)
{
    const std::vector<pugi::xml_node> paras = cell_paragraphs(tc);
    if (!paras.empty())
        return paras.front();
    // A cell must hold a paragraph; one written without gets it here.
    return tc.append_child("w:p");
}

// Both indices must be valid, nothing is checked here. The caret lands at the start of the cell's
// first paragraph, and desired_x is left alone so that vertical moves can keep their column.
void docx_document::impl::place_at_cell(int line, int cell, bool select)
{
    caret.line = line;
    caret.cell = cell;
    caret.para = first_paragraph(lines[std::size_t(line)].cells[std::size_t(cell)].tc);
    caret.offset = 0;
    caret.cell_selected = select;
}

// The estimated horizontal position, counting every character as k_char_twips wide. It is the
// inverse of the offset calculation in place_by_x, so the two must use the same width.
long docx_document::impl::caret_x() const
{
    if (caret.cell >= 0)
        return lines[std::size_t(caret.line)].cells[std::size_t(caret.cell)].x_left + caret.offset * k_char_twips;
    return caret.offset * k_char_twips;
}

// Puts the caret on the line at the place nearest to x. The offset is limited to the paragraph's
// length, so a short line takes the caret at its end.
void docx_document::impl::place_by_x(int line, long x)
{
    const docx_line& l = lines[std::size_t(line)];
    caret.line = line;
    caret.cell_selected = false;
    if (l.table < 0) {
        caret.cell = -1;
        caret.para = l.node;
        caret.offset = int(std::min<long>(paragraph_length(l.node), std::max(0L, x) / k_char_twips));
        return;
    }
    if (l.cells.empty()) {
        // A row without cells: the cursor rests on it as on an empty line.
        caret.cell = -1;
        caret.para = pugi::xml_node();
        caret.offset = 0;
        return;
    }
    int c = 0;
    // The right edge belongs to the next cell: with cells 0 to 1000 and 1000 to 3000, x = 1000
    // picks the second. The loop stops at the last cell, so an x beyond the row lands there.
    while (c + 1 < int(l.cells.size()) && x >= l.cells[std::size_t(c)].x_right)
        ++c;
    place_at_cell(line, c, false);
    // An x left of the cell, as in a row that starts further right, counts as its start.
    const long inside = std::max(0L, x - l.cells[std::size_t(c)].x_left);
    caret.offset = int(std::min<long>(paragraph_length(caret.para), inside / k_char_twips));
}

namespace {

const char k_no_document[] = "the document has no lines";

} // namespace

int docx_document::home_story()
{
    impl& m = *d_;
    if (!m.has_lines())
        return m.fail(docx_no_more, k_no_document);
    // A value of -1 means no remembered column; the next vertical move then takes it from where
    // the caret stands.
    m.caret.desired_x = -1;
    m.place_by_x(0, 0);
    return 0;
}

int docx_document::home_row()
{
    impl& m = *d_;
    // The cell index is -1 both on a paragraph outside tables and on a row without cells, so this
    // one test covers both.
    if (!m.has_lines() || m.caret.cell < 0)
        return m.fail(docx_not_in_table, "the cursor is not in a table row");
    m.caret.desired_x = -1;
    m.place_at_cell(m.caret.line, 0, false);
    return 0;
}

int docx_document::home_line()
{
    impl& m = *d_;
    if (!m.has_lines() || !m.caret.para)
        return m.fail(docx_no_more, k_no_document);
    m.caret.desired_x = -1;
    m.caret.cell_selected = false;
    m.caret.offset = 0;
    return 0;
}

int docx_document::end_line()
{
    impl& m = *d_;
    if (!m.has_lines() || !m.caret.para)
        return m.fail(docx_no_more, k_no_document);
    m.caret.desired_x = -1;
    // A selected cell has its first paragraph in the caret, while the end of the selection is in
    // the last one. The list cannot be empty, since place_at_cell made sure of a paragraph when it
    // selected the cell.
    if (m.caret.cell_selected) {
        // The selection ends with the cell's last paragraph.
        m.caret.para = m.cell_paragraphs(m.lines[std::size_t(m.caret.line)].cells[std::size_t(m.caret.cell)].tc).back();
        m.caret.cell_selected = false;
    }
    m.caret.offset = paragraph_length(m.caret.para);
    return 0;
}

namespace {

int vertical(docx_document::impl& m, int lines, int direction, int* moved)
{
    if (moved)
        *moved = 0;
    if (!m.has_lines())
        return m.fail(docx_no_more, k_no_document);
    if (lines < 0)
        return m.fail(docx_no_more, "a negative line count");
    // The column is taken only at the first of a run of vertical moves. Passing through a short
    // line therefore does not lose it, and a longer line further on gets the caret back at the old
    // column.
    if (m.caret.desired_x < 0)
        m.caret.desired_x = m.caret_x();
    const long x = m.caret.desired_x;
    const int last = int(m.lines.size()) - 1;
    const int target = std::clamp(m.caret.line + direction * lines, 0, last);
    const int done = std::abs(target - m.caret.line);
    m.place_by_x(target, x);
    m.caret.desired_x = x;
    if (moved)
        *moved = done;
    if (done < lines)
        return m.fail(docx_no_more, "moved " + std::to_string(done) + " of " + std::to_string(lines) +
                                        " lines: the document ends");
    return 0;
}

// The cell `step` cells away in reading order, staying in one table.
bool next_cell(const docx_document::impl& m, int& line, int& cell, int step)
{
    // The outputs are changed only on success, so by_cells can go on using line and cell after a
    // false.
    const docx_line& l = m.lines[std::size_t(line)];
    int c = cell + step;
    if (c >= 0 && c < int(l.cells.size())) {
        cell = c;
        return true;
    }
    int other = line + step;
    // Adjacent tables have different indices, so the search ends at the table's edge even with no
    // paragraph between. Rows without cells are passed over.
    while (other >= 0 && other < int(m.lines.size()) && m.lines[std::size_t(other)].table == l.table) {
        const docx_line& o = m.lines[std::size_t(other)];
        if (!o.cells.empty()) {
            line = other;
            cell = step > 0 ? 0 : int(o.cells.size()) - 1;
            return true;
        }
        other += step;
    }
    return false;
}

int by_cells(docx_document::impl& m, int cells, int step, int* moved)
{
    if (moved)
        *moved = 0;
    if (!m.has_lines() || m.caret.cell < 0)
        return m.fail(docx_not_in_table, "the cursor is not in a table row");
    if (cells < 0)
        return m.fail(docx_no_more, "a negative cell count");
    int line = m.caret.line, cell = m.caret.cell, done = 0;
    while (done < cells && next_cell(m, line, cell, step))
        ++done;
    m.caret.desired_x = -1;
    // A move of zero steps from an unselected cell leaves the caret where it is; one that was
    // selected is selected afresh.
    if (done > 0 || m.caret.cell_selected)
        m.place_at_cell(line, cell, true);
    if (moved)
        *moved = done;
    if (done < cells)
        return m.fail(docx_no_more, "moved " + std::to_string(done) + " of " + std::to_string(cells) +
                                        " cells: the table ends");
    return 0;
}

// One character step; false at the start or end of the story.
bool char_step(docx_document::impl& m, int step)
{
    // Expects a caret with a paragraph, which by_chars checks before the first step.
    docx_caret& c = m.caret;
    if (c.cell_selected) {
        // A selected cell collapses to its start or its end.
        const auto paras = m.cell_paragraphs(m.lines[std::size_t(c.line)].cells[std::size_t(c.cell)].tc);
        c.para = step > 0 ? paras.back() : paras.front();
        c.offset = step > 0 ? paragraph_length(c.para) : 0;
        c.cell_selected = false;
        return true;
    }
    if (step > 0 && c.offset < paragraph_length(c.para)) {
        ++c.offset;
        return true;
    }
    if (step < 0 && c.offset > 0) {
        --c.offset;
        return true;
    }
    // Across a paragraph mark: the next paragraph of the cell, the next
    // cell of the row, then the next line.
    if (c.cell >= 0) {
        const auto paras = m.cell_paragraphs(m.lines[std::size_t(c.line)].cells[std::size_t(c.cell)].tc);
        // The index of the neighbouring paragraph; -1 or the size of the list means that the step
        // leaves the cell.
        const int i = int(std::find(paras.begin(), paras.end(), c.para) - paras.begin()) + step;
        if (i >= 0 && i < int(paras.size())) {
            c.para = paras[std::size_t(i)];
            c.offset = step > 0 ? 0 : paragraph_length(c.para);
            return true;
        }
        const int cell = c.cell + step;
        if (cell >= 0 && cell < int(m.lines[std::size_t(c.line)].cells.size())) {
            // Placing comes first even when going backwards, because it guarantees the paragraph
            // that back() takes next.
            m.place_at_cell(c.line, cell, false);
            if (step < 0) {
                c.para = m.cell_paragraphs(m.lines[std::size_t(c.line)].cells[std::size_t(cell)].tc).back();
                c.offset = paragraph_length(c.para);
            }
            return true;
        }
    }
    int line = c.line + step;
    // Unlike a vertical move, a character step never rests on a row without cells but looks on for
    // the next line that has text.
    while (line >= 0 && line < int(m.lines.size())) {
        const docx_line& l = m.lines[std::size_t(line)];
        if (l.table < 0) {
            c.line = line;
            c.cell = -1;
            c.para = l.node;
            c.offset = step > 0 ? 0 : paragraph_length(l.node);
            return true;
        }
        if (!l.cells.empty()) {
            const int cell = step > 0 ? 0 : int(l.cells.size()) - 1;
            m.place_at_cell(line, cell, false);
            if (step < 0) {
                c.para = m.cell_paragraphs(l.cells[std::size_t(cell)].tc).back();
                c.offset = paragraph_length(c.para);
            }
            return true;
        }
        line += step;
    }
    return false;
}

int by_chars(docx_document::impl& m, int chars, int step, int* moved)
{
    if (moved)
        *moved = 0;
    if (!m.has_lines() || !m.caret.para)
        return m.fail(docx_no_more, k_no_document);
    if (chars < 0)
        return m.fail(docx_no_more, "a negative character count");
    int done = 0;
    // Crossing a paragraph mark or collapsing a selected cell counts as one step, like passing a
    // character.
    while (done < chars && char_step(m, step))
        ++done;
    m.caret.desired_x = -1;
    if (moved)
        *moved = done;
    if (done < chars)
        return m.fail(docx_no_more, "moved " + std::to_string(done) + " of " + std::to_string(chars) +
                                        " characters: the document ends");
    return 0;
}

} // namespace

int docx_document::move_down(int lines, int* moved) { return vertical(*d_, lines, 1, moved); }
int docx_document::move_up(int lines, int* moved) { return vertical(*d_, lines, -1, moved); }
int docx_document::move_right_cells(int cells, int* moved) { return by_cells(*d_, cells, 1, moved); }
int docx_document::move_left_cells(int cells, int* moved) { return by_cells(*d_, cells, -1, moved); }
int docx_document::move_right_chars(int chars, int* moved) { return by_chars(*d_, chars, 1, moved); }
int docx_document::move_left_chars(int chars, int* moved) { return by_chars(*d_, chars, -1, moved); }
