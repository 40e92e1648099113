// Inline pictures: the media part, its relationship and content type, and
// the wp:inline drawing at the cursor.
#include "report/docx_internal.h"

#include "core/text_convert.h"
#include "recording/recording_files.h"
#include "report/picture_size.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// English Metric Units: 12700 per point, 9525 per pixel at 96 dpi, 635 per twip.
constexpr long long k_emu_per_point = 12700;
constexpr long long k_emu_per_pixel = 9525;
constexpr long long k_emu_per_twip = 635;
// Photos are stored at this resolution for the size they print at: more
// pixels only make the report larger (a 12 MP photo is 4000 px across a
// 240 pt cell, 1200 dpi).
constexpr double k_photo_dpi = 220;
constexpr int k_photo_quality = 88;
// Vertical room a picture paragraph of the templates takes besides the
// picture itself (its spacing before and after).
constexpr long k_picture_paragraph_twips = 120;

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

} // namespace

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

namespace {

pugi::xml_node child(pugi::xml_node parent, const char* name,
                     std::initializer_list<std::pair<const char*, std::string>> attrs = {})
{
    pugi::xml_node n = parent.append_child(name);
    for (const auto& a : attrs)
        n.append_attribute(a.first) = a.second.c_str();
    return n;
}

// A photo as it is to be stored: turned upright by its EXIF orientation
// (cameras store portraits lying on their side with a tag saying so) and
// scaled down to k_photo_dpi at the size it prints at in max_cx × max_cy.
// `bytes` and `info` are replaced only when the picture changes (in its own
// format); a picture Qt cannot decode stays as it is. `w` × `h` receive the
// upright size in the file's own pixels, which the extent is made of.
void prepare_photo(std::string& bytes, picture_info& info, long long max_cx, long long max_cy, int& w, int& h)
{
    QByteArray data = QByteArray::fromRawData(bytes.data(), int(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const bool turned = (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
    const bool upright = reader.transformation() == QImageIOHandler::TransformationNone;
    w = turned ? info.height : info.width;
    h = turned ? info.width : info.height;
    // The size it prints at: its 96 dpi size, shrunk into the room.
    double cx = double(w) * k_emu_per_pixel, cy = double(h) * k_emu_per_pixel;
    const double fit = std::min({1.0, double(max_cx) / cx, double(max_cy) / cy});
    const int want_w = std::max(1, int(std::lround(cx * fit / k_emu_per_point * k_photo_dpi / 72.0)));
    if (upright && w <= want_w * 21 / 20)
        return;
    QImage image = reader.read();
    if (image.isNull())
        return;
    if (image.width() > want_w)
        image = image.scaledToWidth(want_w, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    const bool png = std::strcmp(info.extension, "png") == 0;
    QImageWriter writer(&sink, png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    writer.setQuality(k_photo_quality);
    if (!writer.write(png ? image : image.convertToFormat(QImage::Format_RGB32)))
        return;
    picture_info written;
    if (!read_picture_info(reinterpret_cast<const unsigned char*>(out.constData()), std::size_t(out.size()), written))
        return;
    bytes.assign(out.constData(), std::size_t(out.size()));
    info = written;
}

// Reads the picture file and its format and size; fails with
// add_picture's codes and reasons.
int read_picture(docx_document::impl& m, const std::wstring& path, std::string& bytes, picture_info& info)
{
    const std::string where = utf8_from_wide(path);
    const int err = read_picture_file(path, bytes, "docx add_picture");
    if (err == EFBIG || (!err && bytes.empty()))
        return m.fail(docx_picture_unreadable, "the picture " + where + " is empty or too large");
    if (err)
        return m.fail(docx_picture_unreadable, "cannot open the picture " + where + ": " + std::strerror(err));
    if (!read_picture_info(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), info))
        return m.fail(docx_picture_format, "the picture " + where + " is neither a JPEG nor a PNG with a size");
    return 0;
}

// The room a picture at its own size fills at most, in EMU: the cell's
// width inside its margins (the page's text width outside a table), and in
// a row of a set height that height less the picture paragraph's spacing,
// so that a portrait photo does not stretch its row down the page.
void picture_room(const docx_document::impl& m, long long& max_cx, long long& max_cy)
{
    long room = m.text_width;
    max_cy = std::numeric_limits<long long>::max();
    if (m.caret.cell >= 0) {
        const docx_line& line = m.lines[std::size_t(m.caret.line)];
        const docx_cell& cell = line.cells[std::size_t(m.caret.cell)];
        room = std::max(1L, cell.x_right - cell.x_left - 2 * k_cell_margin_twips);
        const pugi::xml_node row_height = line.node.child("w:trPr").child("w:trHeight");
        const long height = row_height.attribute("w:val").as_int(0);
        if (height > k_picture_paragraph_twips)
            max_cy = (height - k_picture_paragraph_twips) * k_emu_per_twip;
    }
    max_cx = room * k_emu_per_twip;
}

// The media part made of `path` when it was placed at its own size before.
const docx_document::impl::media_part* placed_media(const docx_document::impl& m, const std::wstring& path)
{
    for (const auto& known : m.media_by_file)
        if (known.first == path)
            return &known.second;
    return nullptr;
}

// The extent of a picture at its own size, shrunk into the room at the
// cursor. A file placed before keeps the upright size its part was made
// of; any other photo is prepared first, so `bytes` and `info` may change.
void own_size_extent(docx_document::impl& m, const std::wstring& path, std::string& bytes, picture_info& info,
                     long long& cx, long long& cy)
{
    long long max_cx = 0, max_cy = 0;
    picture_room(m, max_cx, max_cy);
    int w = info.width, h = info.height;
    if (const docx_document::impl::media_part* known = placed_media(m, path)) {
        w = known->width;
        h = known->height;
    } else {
        prepare_photo(bytes, info, max_cx, max_cy, w, h);
    }
    info.width = w;
    info.height = h;
    cx = w * k_emu_per_pixel;
    cy = h * k_emu_per_pixel;
    const double fit = std::min({1.0, double(max_cx) / double(cx), double(max_cy) / double(cy)});
    cx = std::max(1LL, std::llround(double(cx) * fit));
    cy = std::max(1LL, std::llround(double(cy) * fit));
}

// The media part the drawing points at. A file placed before at its own
// size (a photo) shares that part; otherwise `bytes` become a new part with
// its relationship and content type, remembered when `own_size`.
docx_document::impl::media_part media_part_for(docx_document::impl& m, const std::wstring& path, bool own_size,
                                               const picture_info& info, std::string& bytes)
{
    if (const docx_document::impl::media_part* known = own_size ? placed_media(m, path) : nullptr)
        return *known;
    docx_document::impl::media_part part;
    part.number = m.next_media++;
    part.extension = info.extension;
    const std::string media = "media/image" + std::to_string(part.number) + "." + part.extension;
    m.package.parts.push_back({m.main_dir + media, std::move(bytes)});
    ensure_default_type(m.types.child("Types"), info.extension, info.content_type);
    pugi::xml_node rels = m.rels.child("Relationships");
    part.rel_id = new_relationship_id(rels);
    pugi::xml_node rel = rels.append_child("Relationship");
    rel.append_attribute("Id") = part.rel_id.c_str();
    rel.append_attribute("Type") = k_rel_image;
    rel.append_attribute("Target") = media.c_str();
    part.width = info.width;
    part.height = info.height;
    if (own_size)
        m.media_by_file.push_back({path, part});
    return part;
}

} // namespace

void append_inline_picture(pugi::xml_node drawing, const std::string& rel_id, const std::string& media_name,
                           unsigned id, long long cx, long long cy, const std::wstring& description)
{
    const std::string sx = std::to_string(cx), sy = std::to_string(cy), sid = std::to_string(id);
    pugi::xml_node inline_ =
        child(drawing, "wp:inline", {{"distT", "0"}, {"distB", "0"}, {"distL", "0"}, {"distR", "0"}});
    child(inline_, "wp:extent", {{"cx", sx}, {"cy", sy}});
    child(inline_, "wp:effectExtent", {{"l", "0"}, {"t", "0"}, {"r", "0"}, {"b", "0"}});
    child(inline_, "wp:docPr", {{"id", sid}, {"name", "Picture " + sid}, {"descr", utf8_from_wide(description)}});
    child(child(inline_, "wp:cNvGraphicFramePr"), "a:graphicFrameLocks", {{"noChangeAspect", "1"}});
    pugi::xml_node data = child(child(inline_, "a:graphic"), "a:graphicData", {{"uri", k_ns_pic}});
    pugi::xml_node pic = child(data, "pic:pic");
    pugi::xml_node nv = child(pic, "pic:nvPicPr");
    child(nv, "pic:cNvPr", {{"id", sid}, {"name", media_name}});
    child(nv, "pic:cNvPicPr");
    pugi::xml_node fill = child(pic, "pic:blipFill");
    child(fill, "a:blip", {{"r:embed", rel_id}});
    child(child(fill, "a:stretch"), "a:fillRect");
    pugi::xml_node sp = child(pic, "pic:spPr");
    pugi::xml_node xfrm = child(sp, "a:xfrm");
    child(xfrm, "a:off", {{"x", "0"}, {"y", "0"}});
    child(xfrm, "a:ext", {{"cx", sx}, {"cy", sy}});
    child(child(sp, "a:prstGeom", {{"prst", "rect"}}), "a:avLst");
}

int docx_document::add_picture(const std::wstring& path, double width_pt, double height_pt)
{
    impl& m = *d_;
    if (!m.has_lines() || !m.caret.para)
        return m.fail(docx_no_more, "the cursor is on no text line");
    std::string bytes;
    picture_info info;
    if (const int err = read_picture(m, path, bytes, info))
        return err;

    // A size that is not a positive number of points below 1e5 (infinite,
    // NaN, absurdly large) is no size: the picture is placed, and its part
    // shared, as at its own size.
    const bool own_size = !(width_pt > 0 && height_pt > 0 && width_pt < 1e5 && height_pt < 1e5);
    long long cx, cy;
    if (own_size) {
        own_size_extent(m, path, bytes, info, cx, cy);
    } else {
        cx = std::llround(width_pt * k_emu_per_point);
        cy = std::llround(height_pt * k_emu_per_point);
    }

    const pugi::xml_node props = m.begin_insertion();
    const impl::media_part part = media_part_for(m, path, own_size, info, bytes);

    const unsigned id = m.next_drawing_id++;
    const std::size_t slash = path.find_last_of(L'/');
    const std::wstring file_name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    pugi::xml_node run = m.insert_run(m.caret.para, m.caret.offset, props);
    pugi::xml_node drawing = run.append_child("w:drawing");
    const pugi::xml_node root = m.main.document_element();
    declare(root, drawing, {"wp", k_ns_wp});
    declare(root, drawing, {"a", k_ns_a});
    declare(root, drawing, {"pic", k_ns_pic});
    declare(root, drawing, {"r", k_ns_rel});
    append_inline_picture(drawing, part.rel_id, "image" + std::to_string(part.number) + "." + part.extension, id, cx,
                          cy, file_name);
    m.caret.offset += 1;
    return 0;
}
