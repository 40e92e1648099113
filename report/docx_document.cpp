// Opening and saving a document, and the line model built from its body.
#include "report/docx_internal.h"

#include "core/atomic_file.h"
#include "core/text_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

const char k_ns_main[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char k_ns_rel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char k_ns_wp[] = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char k_ns_a[] = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char k_ns_pic[] = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char k_rel_image[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

namespace {

const char k_rel_office_document[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char k_xml_declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Whitespace-only text is kept where it is an element's only content: that
// is a w:t holding blanks, which must survive the round trip.
constexpr unsigned k_parse_options = pugi::parse_default | pugi::parse_ws_pcdata_single;

} // namespace

// The tree does not depend on part.bytes, as load_buffer works on a copy. Edits to it reach the
// package only when save_bytes serialises the tree again.
int parse_part(const docx_part& part, pugi::xml_document& doc, std::string& error)
{
    const pugi::xml_parse_result r = doc.load_buffer(part.bytes.data(), part.bytes.size(), k_parse_options);
    if (!r) {
        error = part.name + " is not well-formed XML at byte " + std::to_string(r.offset) + ": " + r.description();
        return docx_bad_xml;
    }
    return 0;
}

std::string serialise_part(const pugi::xml_document& doc)
{
    std::ostringstream out;
    out << k_xml_declaration;
    // Raw format adds no indentation or line breaks between elements. The library's own
    // declaration is switched off because the one above is already written.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

namespace {

// Reads a non-negative number, cutting any fraction: "1440.5" gives 1440. Absent, unparsable,
// negative or larger than 1e7 gives the fallback; writing the test as !(v >= 0) also catches NaN.
// The limit keeps later sums and the casts to int in range.
long twips_attr(pugi::xml_node node, const char* name, long fallback)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return fallback;
    const char* text = a.value();
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || !(v >= 0) || v > 1e7)
        return fallback;
    return long(v);
}

// Part name of a relationship target, resolved against the folder of the
// part that owns the relationships ("" for the package).
std::string resolve_target(const std::string& folder, const std::string& target)
{
    // An absolute target starts at the package root, and part names here carry no leading slash.
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    std::vector<std::string> parts;
    std::string whole = folder + target, piece;
    std::istringstream in(whole);
    while (std::getline(in, piece, '/')) {
        if (piece.empty() || piece == ".")
            continue;
        // With folder "word/", the target "../media/a.png" becomes "media/a.png". A ".." at the
        // root is ignored, so a name cannot climb out of the package.
        if (piece == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(piece);
    }
    std::string name;
    for (const std::string& p : parts)
        name += (name.empty() ? "" : "/") + p;
    return name;
}

bool ends_with(const char* text, const char* suffix)
{
    const std::size_t n = std::strlen(text), m = std::strlen(suffix);
    return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

} // namespace

docx_document::docx_document() : d_(new impl) {}
docx_document::~docx_document() = default;

// A file that cannot be opened or read is refused before open_bytes, so the document held until
// then is not discarded by it.
int docx_document::open(const std::wstring& path)
{
    std::ifstream in(utf8_from_wide(path), std::ios::binary);
    if (!in) {
        const int code = errno ? errno : ENOENT;
        return d_->fail(code, "cannot open " + utf8_from_wide(path) + ": " + std::strerror(code));
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A failed tellg gives -1. The size is tested before the buffer is allocated, so an oversized
    // file costs no memory.
    if (size < 0 || std::uint64_t(size) > k_docx_part_limit)
        return d_->fail(docx_too_large, utf8_from_wide(path) + " is not a readable document of a sensible size");
    std::string bytes(std::size_t(size), '\0');
    if (size > 0 && !in.read(&bytes[0], size))
        return d_->fail(EIO, "cannot read " + utf8_from_wide(path));
    return open_bytes(bytes);
}

// A load can fail halfway with some members already replaced. Emptying the lines, the main tree
// and the parts leaves no half-loaded document, and save_bytes then refuses for want of a root
// element.
int docx_document::open_bytes(const std::string& zip_bytes)
{
    const int ret = d_->load(zip_bytes);
    if (ret != 0) {
        d_->lines.clear();
        d_->main.reset();
        d_->package.parts.clear();
    }
    return ret;
}

// The order matters: the package gives the main part's name, that name gives the folder and the
// relationships, and the line model comes last, since it is built from the parsed body.
int docx_document::impl::load(const std::string& zip_bytes)
{
    error.clear();
    // The old caret refers to nodes of the tree about to be replaced, so it is dropped first.
    caret = docx_caret();
    int ret = read_docx_package(zip_bytes, package, error);
    if (ret != 0)
        return ret;

    const docx_part* types_part = find_docx_part(package, "[Content_Types].xml");
    if (!types_part)
        return fail(docx_missing_part, "no [Content_Types].xml");
    if ((ret = parse_part(*types_part, types, error)) != 0)
        return ret;
    if (!types.child("Types"))
        return fail(docx_bad_xml, "[Content_Types].xml has no Types element");

    // The usual name stands unless the package relationships name another main part.
    main_name = "word/document.xml";
    if (const docx_part* package_rels = find_docx_part(package, "_rels/.rels")) {
        pugi::xml_document prels;
        if ((ret = parse_part(*package_rels, prels, error)) != 0)
            return ret;
        for (pugi::xml_node r : prels.child("Relationships").children("Relationship"))
            if (std::strcmp(r.attribute("Type").value(), k_rel_office_document) == 0)
                main_name = resolve_target("", r.attribute("Target").value());
    }
    const docx_part* main_part = find_docx_part(package, main_name);
    if (!main_part)
        return fail(docx_missing_part, "no main document part " + main_name);
    if ((ret = parse_part(*main_part, main, error)) != 0)
        return ret;
    const pugi::xml_node root = main.child("w:document");
    // The rest of the code finds elements by literal names such as "w:p", so a document that binds
    // this namespace to another prefix could not be walked and is refused.
    if (!root || std::strcmp(root.attribute("xmlns:w").value(), k_ns_main) != 0 || !root.child("w:body"))
        return fail(docx_bad_xml, main_name + " is not a transitional WordprocessingML document with the w prefix");
    const std::size_t slash = main_name.rfind('/');
    // The slash is kept: "word/document.xml" gives "word/", ready to have a relative name
    // appended.
    main_dir = slash == std::string::npos ? std::string() : main_name.substr(0, slash + 1);

    rels.reset();
    if (const docx_part* rels_part = find_docx_part(package, docx_rels_name(main_name))) {
        if ((ret = parse_part(*rels_part, rels, error)) != 0)
            return ret;
    }
    // A missing part or another root element is replaced by an empty list, so that there is always
    // a Relationships element to append to and to save.
    if (!rels.child("Relationships")) {
        rels.reset();
        rels.append_child("Relationships").append_attribute("xmlns") =
            "http://schemas.openxmlformats.org/package/2006/relationships";
    }

    // Drawing ids must stay unique over the whole document; media names
    // must not meet the template's own pictures.
    next_drawing_id = 1;
    // An explicit stack instead of recursion, so deeply nested XML does not use up the call stack.
    // The visiting order is irrelevant to a maximum.
    std::vector<pugi::xml_node> stack{main.document_element()};
    while (!stack.empty()) {
        const pugi::xml_node n = stack.back();
        stack.pop_back();
        // Any namespace prefix is accepted. With ids 3 and 7 in the document the next one is 8; a
        // missing id reads as 0.
        if (ends_with(n.name(), ":docPr") || std::strcmp(n.name(), "docPr") == 0)
            next_drawing_id = std::max(next_drawing_id, n.attribute("id").as_uint() + 1);
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                stack.push_back(c);
    }
    next_media = 1;
    media_by_file.clear();
    const std::string media_prefix = main_dir + "media/image";
    // strtoul stops at the dot, so "word/media/image12.png" makes the next number 13. A name
    // without digits there counts as 0.
    for (const docx_part& p : package.parts)
        if (p.name.compare(0, media_prefix.size(), media_prefix) == 0)
            next_media = std::max(next_media, unsigned(std::strtoul(p.name.c_str() + media_prefix.size(), nullptr, 10)) + 1);

    // The same as the fallbacks below give: 11906 - 1134 - 1134 = 9638. It stands when the body
    // does not end with section properties or when the margins leave no width.
    text_width = 9638;
    pugi::xml_node sect = root.child("w:body").last_child();
    if (std::strcmp(sect.name(), "w:sectPr") == 0) {
        const long page = twips_attr(sect.child("w:pgSz"), "w:w", 11906);
        const long left = twips_attr(sect.child("w:pgMar"), "w:left", 1134);
        const long right = twips_attr(sect.child("w:pgMar"), "w:right", 1134);
        if (page > left + right)
            text_width = page - left - right;
    }
    build_lines();
    if (!lines.empty())
        place_by_x(0, 0);
    return 0;
}

namespace {

// Tables keep their rows and rows their cells directly, or inside content
// controls and custom XML wrappers, which the cursor walks through.
template <class F>
void for_each_child(pugi::xml_node parent, const char* wanted, F&& f)
{
    // Only direct children and those in wrappers are visited. A table nested in a cell is never
    // reached from the outer table, so its rows do not become lines.
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (std::strcmp(c.name(), wanted) == 0)
            f(c);
        else if (std::strcmp(c.name(), "w:sdt") == 0)
            for_each_child(c.child("w:sdtContent"), wanted, f);
        else if (std::strcmp(c.name(), "w:customXml") == 0)
            for_each_child(c, wanted, f);
    }
}

// Adds one line per row and works out each cell's left and right edge from the table's grid
// columns, which is what lets the cursor keep its horizontal position from row to row.
void add_table(std::vector<docx_line>& lines, pugi::xml_node tbl, int index)
{
    std::vector<long> grid;
    for (pugi::xml_node col : tbl.child("w:tblGrid").children("w:gridCol"))
        grid.push_back(twips_attr(col, "w:w", 1000));
    // The left edge of a column is the sum of the widths before it. The column may equal the
    // grid's size but not exceed it; the filling loop below ensures that before either call.
    auto x_of = [&grid](int column) {
        long x = 0;
        for (int i = 0; i < column; ++i)
            x += grid[std::size_t(i)];
        return x;
    };
    for_each_child(tbl, "w:tr", [&](pugi::xml_node tr) {
        docx_line line;
        line.node = tr;
        line.table = index;
        // Grid columns skipped at the start of the row. With a grid of 1000, 2000, 1500, one
        // skipped column and a first cell spanning two, the cell reaches from 1000 to 4500.
        int column = std::clamp(int(twips_attr(tr.child("w:trPr").child("w:gridBefore"), "w:val", 0)), 0, 63);
        for_each_child(tr, "w:tc", [&](pugi::xml_node tc) {
            const pugi::xml_node pr = tc.child("w:tcPr");
            const int span = std::clamp(int(twips_attr(pr.child("w:gridSpan"), "w:val", 1)), 1, 63);
            // A row wider than the grid: the missing columns take the
            // cell's own width.
            while (int(grid.size()) < column + span) {
                const pugi::xml_node w = pr.child("w:tcW");
                // A width without a type is read as twips; any other unit says nothing usable
                // here, and the column gets 1000.
                const bool dxa = std::strcmp(w.attribute("w:type").value(), "dxa") == 0 || !w.attribute("w:type");
                // The width is shared over the span: 3000 over three columns adds 1000 for each
                // missing one, and at least 1. The added columns stay in the grid for the rows
                // that follow.
                grid.push_back(dxa ? std::max(1L, twips_attr(w, "w:w", 1000 * span) / span) : 1000);
            }
            docx_cell cell;
            cell.tc = tc;
            cell.x_left = x_of(column);
            cell.x_right = x_of(column + span);
            line.cells.push_back(cell);
            column += span;
        });
        lines.push_back(std::move(line));
    });
}

// The table counter is passed by reference through the wrappers, so each table gets its own index
// in document order wherever it is nested. Paragraphs keep the default table value, which the
// cursor code tests as negative.
void add_lines(std::vector<docx_line>& lines, pugi::xml_node container, int& tables)
{
    for (pugi::xml_node c = container.first_child(); c; c = c.next_sibling()) {
        const char* name = c.name();
        if (std::strcmp(name, "w:p") == 0) {
            docx_line line;
            line.node = c;
            lines.push_back(line);
        } else if (std::strcmp(name, "w:tbl") == 0) {
            add_table(lines, c, tables++);
        } else if (std::strcmp(name, "w:sdt") == 0) {
            add_lines(lines, c.child("w:sdtContent"), tables);
        } else if (std::strcmp(name, "w:customXml") == 0) {
            add_lines(lines, c, tables);
        }
    }
}

} // namespace

// Must run after every change that adds or removes rows, cells or body blocks, because lines hold
// node handles and edges. It does not touch the caret, so the caller has to place that anew
// afterwards.
void docx_document::impl::build_lines()
{
    lines.clear();
    int tables = 0;
    add_lines(lines, main.child("w:document").child("w:body"), tables);
}

int docx_document::save_bytes(std::string& zip_bytes)
{
    impl& m = *d_;
    if (!m.main.document_element())
        return m.fail(docx_missing_part, "no document is open");
    // Replaces the bytes of a part that exists and appends one that does not, as with
    // relationships the package came without.
    auto store = [&m](const std::string& name, const pugi::xml_document& doc) {
        const std::string bytes = serialise_part(doc);
        if (docx_part* p = find_docx_part(m.package, name))
            p->bytes = bytes;
        else
            m.package.parts.push_back({name, bytes});
    };
    // Only these three parts are serialised from trees; the others go out with the bytes held in
    // the package. The trees stay as they are, so editing can go on after a save.
    store("[Content_Types].xml", m.types);
    store(m.main_name, m.main);
    store(docx_rels_name(m.main_name), m.rels);
    return write_docx_package(m.package, zip_bytes, m.error);
}

int docx_document::save(const std::wstring& path)
{
    std::string bytes;
    int ret = save_bytes(bytes);
    if (ret != 0)
        return ret;
    // The whole package is built in memory first, so a failure to build it leaves the target file
    // untouched.
    ret = write_file_atomically(path, bytes);
    if (ret != 0)
        return d_->fail(ret, "cannot write " + utf8_from_wide(path) + ": " + std::strerror(ret));
    return 0;
}

docx_cursor docx_document::cursor() const
{
    const docx_caret& c = d_->caret;
    docx_cursor out;
    out.line = c.line;
    out.cell = c.cell;
    out.offset = c.offset;
    out.cell_selected = c.cell_selected;
    if (c.cell >= 0 && c.line < int(d_->lines.size())) {
        const auto paras = d_->cell_paragraphs(d_->lines[std::size_t(c.line)].cells[std::size_t(c.cell)].tc);
        // The caret holds a node, not an index, so the paragraph's number is found by searching
        // its cell. Outside a cell the field keeps its default.
        out.paragraph = int(std::find(paras.begin(), paras.end(), c.para) - paras.begin());
    }
    return out;
}

int docx_document::line_count() const
{
    return int(d_->lines.size());
}

// The reference is to the document's own string, so a later failure or load changes the text under
// a caller that keeps it.
const std::string& docx_document::last_error() const
{
    return d_->error;
}
