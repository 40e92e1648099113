// Inline pictures: the media part, its relationship and content type, and
// the wp:inline drawing at the cursor.
#include "report/docx_internal.h"

#include "core/regular_file.h"
#include "core/text_convert.h"
#include "report/picture_size.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// English Metric Units: 12700 per point, 9525 per pixel at 96 dpi, 635 per twip.
constexpr long long k_emu_per_point = 12700;
constexpr long long k_emu_per_pixel = 9525;
constexpr long long k_emu_per_twip = 635;
// A picture larger than this is not a report picture.
constexpr std::size_t k_picture_file_limit = 64u << 20;

struct name_space {
    const char* prefix;
    const char* uri;
};

// Declares each namespace on the document root when it is free there, and
// locally on `drawing` when the root binds the prefix to something else.
void declare(pugi::xml_node root, pugi::xml_node drawing, const name_space& ns)
{
    const std::string attr = std::string("xmlns:") + ns.prefix;
    pugi::xml_attribute a = root.attribute(attr.c_str());
    if (!a)
        root.append_attribute(attr.c_str()) = ns.uri;
    else if (std::strcmp(a.value(), ns.uri) != 0)
        drawing.append_attribute(attr.c_str()) = ns.uri;
}

void ensure_default_type(pugi::xml_node types, const char* extension, const char* content_type)
{
    for (pugi::xml_node d : types.children("Default"))
        if (strcasecmp(d.attribute("Extension").value(), extension) == 0)
            return;
    pugi::xml_node d = types.prepend_child("Default");
    d.append_attribute("Extension") = extension;
    d.append_attribute("ContentType") = content_type;
}

std::string new_relationship_id(pugi::xml_node rels)
{
    unsigned long highest = 0;
    for (pugi::xml_node r : rels.children("Relationship")) {
        const char* id = r.attribute("Id").value();
        if (std::strncmp(id, "rId", 3) == 0)
            highest = std::max(highest, std::strtoul(id + 3, nullptr, 10));
    }
    for (unsigned long n = highest + 1;; ++n) {
        const std::string id = "rId" + std::to_string(n);
        bool taken = false;
        for (pugi::xml_node r : rels.children("Relationship"))
            taken = taken || id == r.attribute("Id").value();
        if (!taken)
            return id;
    }
}

pugi::xml_node child(pugi::xml_node parent, const char* name,
                     std::initializer_list<std::pair<const char*, std::string>> attrs = {})
{
    pugi::xml_node n = parent.append_child(name);
    for (const auto& a : attrs)
        n.append_attribute(a.first) = a.second.c_str();
    return n;
}

} // namespace

int docx_document::add_picture(const std::wstring& path, double width_pt, double height_pt)
{
    impl& m = *d_;
    if (!m.has_lines() || !m.caret.para)
        return m.fail(docx_no_more, "the cursor is on no text line");
    const std::string where = utf8_from_wide(path);
    std::string bytes;
    const int err = read_regular_file(where, k_picture_file_limit, bytes, "docx add_picture");
    if (err == EFBIG || (!err && bytes.empty()))
        return m.fail(docx_picture_unreadable, "the picture " + where + " is empty or too large");
    if (err)
        return m.fail(docx_picture_unreadable, "cannot open the picture " + where + ": " + std::strerror(err));
    picture_info info;
    if (!read_picture_info(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), info))
        return m.fail(docx_picture_format, "the picture " + where + " is neither a JPEG nor a PNG with a size");

    long long cx, cy;
    if (width_pt > 0 && height_pt > 0 && width_pt < 1e5 && height_pt < 1e5) {
        cx = std::llround(width_pt * k_emu_per_point);
        cy = std::llround(height_pt * k_emu_per_point);
    } else {
        cx = info.width * k_emu_per_pixel;
        cy = info.height * k_emu_per_pixel;
        long room = m.text_width;
        if (m.caret.cell >= 0) {
            const docx_cell& cell = m.lines[std::size_t(m.caret.line)].cells[std::size_t(m.caret.cell)];
            room = std::max(1L, cell.x_right - cell.x_left - 2 * k_cell_margin_twips);
        }
        const long long max_cx = room * k_emu_per_twip;
        if (cx > max_cx) {
            cy = std::max(1LL, std::llround(double(cy) * double(max_cx) / double(cx)));
            cx = max_cx;
        }
    }

    const pugi::xml_node props = m.begin_insertion();

    const unsigned number = m.next_media++;
    const std::string media = "media/image" + std::to_string(number) + "." + info.extension;
    m.package.parts.push_back({m.main_dir + media, std::move(bytes)});
    ensure_default_type(m.types.child("Types"), info.extension, info.content_type);
    pugi::xml_node rels = m.rels.child("Relationships");
    const std::string rel_id = new_relationship_id(rels);
    pugi::xml_node rel = rels.append_child("Relationship");
    rel.append_attribute("Id") = rel_id.c_str();
    rel.append_attribute("Type") = k_rel_image;
    rel.append_attribute("Target") = media.c_str();

    const unsigned id = m.next_drawing_id++;
    const std::string sx = std::to_string(cx), sy = std::to_string(cy), sid = std::to_string(id);
    const std::size_t slash = path.find_last_of(L'/');
    const std::wstring file_name = slash == std::wstring::npos ? path : path.substr(slash + 1);

    pugi::xml_node run = m.insert_run(m.caret.para, m.caret.offset, props);
    pugi::xml_node drawing = run.append_child("w:drawing");
    const pugi::xml_node root = m.main.document_element();
    declare(root, drawing, {"wp", k_ns_wp});
    declare(root, drawing, {"a", k_ns_a});
    declare(root, drawing, {"pic", k_ns_pic});
    declare(root, drawing, {"r", k_ns_rel});
    pugi::xml_node inline_ =
        child(drawing, "wp:inline", {{"distT", "0"}, {"distB", "0"}, {"distL", "0"}, {"distR", "0"}});
    child(inline_, "wp:extent", {{"cx", sx}, {"cy", sy}});
    child(inline_, "wp:effectExtent", {{"l", "0"}, {"t", "0"}, {"r", "0"}, {"b", "0"}});
    child(inline_, "wp:docPr", {{"id", sid}, {"name", "Picture " + sid}, {"descr", utf8_from_wide(file_name)}});
    child(child(inline_, "wp:cNvGraphicFramePr"), "a:graphicFrameLocks", {{"noChangeAspect", "1"}});
    pugi::xml_node data = child(child(inline_, "a:graphic"), "a:graphicData", {{"uri", k_ns_pic}});
    pugi::xml_node pic = child(data, "pic:pic");
    pugi::xml_node nv = child(pic, "pic:nvPicPr");
    child(nv, "pic:cNvPr", {{"id", sid}, {"name", "image" + std::to_string(number) + "." + info.extension}});
    child(nv, "pic:cNvPicPr");
    pugi::xml_node fill = child(pic, "pic:blipFill");
    child(fill, "a:blip", {{"r:embed", rel_id}});
    child(child(fill, "a:stretch"), "a:fillRect");
    pugi::xml_node sp = child(pic, "pic:spPr");
    pugi::xml_node xfrm = child(sp, "a:xfrm");
    child(xfrm, "a:off", {{"x", "0"}, {"y", "0"}});
    child(xfrm, "a:ext", {{"cx", sx}, {"cy", sy}});
    child(child(sp, "a:prstGeom", {{"prst", "rect"}}), "a:avLst");
    m.caret.offset += 1;
    return 0;
}
