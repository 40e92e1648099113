// Typing: the character model of a paragraph, run splitting and the text
// runs the cursor inserts.
#include "report/docx_internal.h"

#include "core/text_convert.h"

#include <cstring>

namespace {

bool is(pugi::xml_node n, const char* name)
{
    return std::strcmp(n.name(), name) == 0;
}

int utf8_length(const char* text)
{
    int n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if ((*p & 0xC0) != 0x80)
            ++n;
    return n;
}

// Byte offset of code point `index` in `text`.
std::size_t utf8_offset(const std::string& text, int index)
{
    std::size_t i = 0;
    for (int n = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (n == index)
                return i;
            ++n;
        }
    }
    return text.size();
}

// Characters a run child stands for.
int child_length(pugi::xml_node c)
{
    if (is(c, "w:t"))
        return utf8_length(c.child_value());
    static const char* const one[] = {"w:tab", "w:br", "w:cr", "w:drawing", "w:pict", "w:sym", "w:object",
                                      "w:noBreakHyphen", "w:softHyphen", "w:ptab"};
    for (const char* name : one)
        if (is(c, name))
            return 1;
    return 0;
}

// The runs of a paragraph in reading order, through hyperlinks, inserted
// text, fields and content controls (not into drawings or text boxes).
template <class F>
void for_each_run(pugi::xml_node parent, F&& f)
{
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (is(c, "w:r"))
            f(c);
        else if (is(c, "w:hyperlink") || is(c, "w:ins") || is(c, "w:smartTag") || is(c, "w:fldSimple") ||
                 is(c, "w:customXml") || is(c, "w:dir") || is(c, "w:bdo"))
            for_each_run(c, f);
        else if (is(c, "w:sdt"))
            for_each_run(c.child("w:sdtContent"), f);
    }
}

int run_length(pugi::xml_node r)
{
    int n = 0;
    for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling())
        n += child_length(c);
    return n;
}

// Run properties fit for a new run: a copy of `source` (a w:rPr of a run
// or of a paragraph mark) without the revision marks a run may not carry.
void copy_props(pugi::xml_node run, pugi::xml_node source)
{
    if (!source)
        return;
    pugi::xml_node props = run.prepend_copy(source);
    props.set_name("w:rPr");
    static const char* const drop[] = {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"};
    for (const char* name : drop)
        while (pugi::xml_node n = props.child(name))
            props.remove_child(n);
}

// Splits run `r` so that its first `chars` characters stay in it and the
// rest move to a copy right after it; returns the copy.
pugi::xml_node split_run(pugi::xml_node r, int chars)
{
    pugi::xml_node tail = r.parent().insert_copy_after(r, r);
    int seen = 0;
    pugi::xml_node c = r.first_child(), t = tail.first_child();
    while (c) {
        pugi::xml_node next_c = c.next_sibling(), next_t = t.next_sibling();
        if (is(c, "w:rPr")) {
            c = next_c;
            t = next_t;
            continue;
        }
        const int len = child_length(c);
        if (seen + len <= chars) {
            tail.remove_child(t);  // wholly before the split
        } else if (seen >= chars) {
            r.remove_child(c);     // wholly after it
        } else {
            // A text element the split runs through.
            const std::string text = c.child_value();
            const std::size_t cut = utf8_offset(text, chars - seen);
            c.text().set(text.substr(0, cut).c_str());
            t.text().set(text.substr(cut).c_str());
        }
        seen += len;
        c = next_c;
        t = next_t;
    }
    return tail;
}

} // namespace

int paragraph_length(pugi::xml_node para)
{
    int n = 0;
    if (para)
        for_each_run(para, [&n](pugi::xml_node r) { n += run_length(r); });
    return n;
}

pugi::xml_node docx_document::impl::props_at(pugi::xml_node para, int offset) const
{
    // Typed text takes the formatting of the character before it, at the
    // start that of the character after it, in an empty paragraph that of
    // its mark, as Word does.
    pugi::xml_node before, after;
    int seen = 0;
    for_each_run(para, [&](pugi::xml_node r) {
        const int len = run_length(r);
        if (len > 0 && seen < offset)
            before = r;
        if (len > 0 && !after && seen + len > offset)
            after = r;
        seen += len;
    });
    if (before)
        return before.child("w:rPr");
    if (after)
        return after.child("w:rPr");
    return para.child("w:pPr").child("w:rPr");
}

pugi::xml_node docx_document::impl::insert_run(pugi::xml_node para, int offset, pugi::xml_node props_source)
{
    pugi::xml_node place_after;  // the run the new one follows; none = first
    pugi::xml_node split_at;
    int split_chars = 0, seen = 0;
    bool found = false;
    for_each_run(para, [&](pugi::xml_node r) {
        if (found)
            return;
        const int len = run_length(r);
        if (offset <= seen) {
            found = true;
            return;
        }
        if (offset < seen + len) {
            split_at = r;
            split_chars = offset - seen;
            found = true;
            return;
        }
        place_after = r;
        seen += len;
    });
    pugi::xml_node run;
    if (split_at) {
        split_run(split_at, split_chars);
        run = split_at.parent().insert_child_after("w:r", split_at);
    } else if (place_after) {
        run = place_after.parent().insert_child_after("w:r", place_after);
    } else {
        // Before every run: after the paragraph's properties, if any.
        pugi::xml_node first_run;
        for_each_run(para, [&first_run](pugi::xml_node r) {
            if (!first_run)
                first_run = r;
        });
        if (first_run)
            run = first_run.parent().insert_child_before("w:r", first_run);
        else if (pugi::xml_node ppr = para.child("w:pPr"))
            run = para.insert_child_after("w:r", ppr);
        else
            run = para.prepend_child("w:r");
    }
    copy_props(run, props_source);
    return run;
}

pugi::xml_node docx_document::impl::begin_insertion()
{
    caret.desired_x = -1;
    pugi::xml_node props;
    if (caret.cell_selected)
        clear_selected_cell(props);
    else
        props = props_at(caret.para, caret.offset);
    return props;
}

void docx_document::impl::clear_selected_cell(pugi::xml_node& run_props)
{
    const docx_cell& cell = lines[std::size_t(caret.line)].cells[std::size_t(caret.cell)];
    pugi::xml_node first = first_paragraph(cell.tc);
    // The first character's formatting carries over to what replaces the
    // selection; it is kept in a detached copy while the content goes.
    pugi::xml_node source;
    for (pugi::xml_node p : cell_paragraphs(cell.tc)) {
        for_each_run(p, [&source](pugi::xml_node r) {
            if (!source && run_length(r) > 0)
                source = r.child("w:rPr");
        });
        if (source)
            break;
    }
    if (!source)
        source = first.child("w:pPr").child("w:rPr");
    run_props = pugi::xml_node();
    if (source) {
        scratch.reset();
        run_props = scratch.append_copy(source);
    }
    // The first paragraph, moved to the cell's own level (it may sit in a
    // content control), is all that stays, emptied to its properties.
    pugi::xml_node tc = cell.tc;
    pugi::xml_node keep = tc.append_copy(first);
    for (pugi::xml_node c = tc.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (c != keep && !is(c, "w:tcPr"))
            tc.remove_child(c);
        c = next;
    }
    for (pugi::xml_node c = keep.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (!is(c, "w:pPr"))
            keep.remove_child(c);
        c = next;
    }
    first = keep;
    caret.para = first;
    caret.offset = 0;
    caret.cell_selected = false;
}

int docx_document::type_text(const std::wstring& text)
{
    impl& m = *d_;
    if (!m.has_lines() || !m.caret.para)
        return m.fail(docx_no_more, "the cursor is on no text line");
    const pugi::xml_node props = m.begin_insertion();
    if (text.empty())
        return 0;

    pugi::xml_node run = m.insert_run(m.caret.para, m.caret.offset, props);
    std::string piece;
    int added = 0;
    auto flush = [&run, &piece]() {
        if (piece.empty())
            return;
        pugi::xml_node t = run.append_child("w:t");
        t.append_attribute("xml:space") = "preserve";
        t.text().set(piece.c_str());
        piece.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t ch = std::uint32_t(text[i]);
        if (ch == '\r' || ch == '\n' || ch == '\v') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            flush();
            run.append_child("w:br");
            ++added;
        } else if (ch == '\t') {
            flush();
            run.append_child("w:tab");
            ++added;
        } else if (ch < 0x20 || ch == 0xFFFE || ch == 0xFFFF || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) {
            continue;  // not representable in XML
        } else {
            if (ch < 0x80) {
                piece += char(ch);
            } else if (ch < 0x800) {
                piece += char(0xC0 | (ch >> 6));
                piece += char(0x80 | (ch & 0x3F));
            } else if (ch < 0x10000) {
                piece += char(0xE0 | (ch >> 12));
                piece += char(0x80 | ((ch >> 6) & 0x3F));
                piece += char(0x80 | (ch & 0x3F));
            } else {
                piece += char(0xF0 | (ch >> 18));
                piece += char(0x80 | ((ch >> 12) & 0x3F));
                piece += char(0x80 | ((ch >> 6) & 0x3F));
                piece += char(0x80 | (ch & 0x3F));
            }
            ++added;
        }
    }
    flush();
    m.caret.offset += added;
    return 0;
}

namespace {

void append_text(pugi::xml_node para, std::string& out)
{
    for_each_run(para, [&out](pugi::xml_node r) {
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
            if (is(c, "w:t"))
                out += c.child_value();
            else if (is(c, "w:tab"))
                out += '\t';
            else if (is(c, "w:br") || is(c, "w:cr"))
                out += '\n';
        }
    });
}

} // namespace

std::wstring docx_document::line_text() const
{
    const impl& m = *d_;
    if (!m.has_lines())
        return std::wstring();
    const docx_line& line = m.lines[std::size_t(m.caret.line)];
    std::string text;
    if (line.table < 0) {
        append_text(line.node, text);
    } else {
        for (std::size_t k = 0; k < line.cells.size(); ++k) {
            if (k > 0)
                text += '\t';
            bool first = true;
            for (pugi::xml_node p : m.cell_paragraphs(line.cells[k].tc)) {
                if (!first)
                    text += '\n';
                first = false;
                append_text(p, text);
            }
        }
    }
    return wide_from_utf8(text);
}
