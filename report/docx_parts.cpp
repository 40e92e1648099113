// The parts around the body: the core properties (title, author, times)
// and a page header with one picture (a company logo).
#include "report/docx_internal.h"

#include "core/text_convert.h"
#include "report/picture_size.h"

#include <cmath>
#include <cstring>

namespace {

const char k_ns_pkg_rel[] = "http://schemas.openxmlformats.org/package/2006/relationships";
const char k_rel_core[] = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
const char k_rel_header[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
const char k_type_core[] = "application/vnd.openxmlformats-package.core-properties+xml";
const char k_type_header[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
const char k_ns_cp[] = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
const char k_ns_dc[] = "http://purl.org/dc/elements/1.1/";
const char k_ns_dcterms[] = "http://purl.org/dc/terms/";
const char k_ns_xsi[] = "http://www.w3.org/2001/XMLSchema-instance";
// 914400 EMU to the inch divided by 72 points.
constexpr long long k_emu_per_point = 12700;

// Content types name a part with a leading slash, "/docProps/core.xml", while docx_part::name has
// none. An existing entry is changed in place, because a part may have only one Override.
void set_override(pugi::xml_node types, const std::string& part, const char* content_type)
{
    const std::string name = "/" + part;
    for (pugi::xml_node o : types.children("Override"))
        if (name == o.attribute("PartName").value()) {
            o.attribute("ContentType").set_value(content_type);
            return;
        }
    pugi::xml_node o = types.append_child("Override");
    o.append_attribute("PartName") = name.c_str();
    o.append_attribute("ContentType") = content_type;
}

// The child `name` of `parent` with `text` as its only content, made when
// absent.
pugi::xml_node set_text(pugi::xml_node parent, const char* name, const std::string& text)
{
    pugi::xml_node n = parent.child(name);
    if (!n)
        n = parent.append_child(name);
    // Removes child elements and split text too, which setting the text alone would leave behind.
    // Attributes stay, which set_time relies on.
    while (pugi::xml_node c = n.first_child())
        n.remove_child(c);
    n.text().set(text.c_str());
    return n;
}

// The dcterms elements need an xsi:type in core properties. One already present is kept, and
// `when` is written as given.
void set_time(pugi::xml_node root, const char* name, const std::string& when)
{
    pugi::xml_node n = set_text(root, name, when);
    if (!n.attribute("xsi:type"))
        n.append_attribute("xsi:type") = "dcterms:W3CDTF";
}

// A part name "word/<stem><n>.xml" no part holds yet.
std::string free_part_name(const docx_package& package, const std::string& stem, const std::string& extension)
{
    // Takes the lowest free number: with header1.xml and header3.xml present the result ends in
    // header2.xml. The name is not reserved until put_part stores something under it.
    for (unsigned n = 1;; ++n) {
        const std::string name = stem + std::to_string(n) + extension;
        if (!find_docx_part(package, name))
            return name;
    }
}

// A replaced part keeps its place in the package. Adding one may move the vector's storage, so
// pointers obtained earlier from find_docx_part must not be used afterwards.
void put_part(docx_package& package, const std::string& name, std::string bytes)
{
    if (docx_part* p = find_docx_part(package, name))
        p->bytes = std::move(bytes);
    else
        package.parts.push_back({name, std::move(bytes)});
}

} // namespace

// Finds the core part through the package's relationships, edits or rebuilds its XML, then stores
// it. Both parses come before the first change, so a malformed part leaves the package as it was.
int docx_document::set_core_properties(const std::wstring& title, const std::wstring& creator,
                                       const std::string& when_utc)
{
    impl& m = *d_;
    if (!m.main.document_element())
        return m.fail(docx_missing_part, "no document is open");
    std::string name = "docProps/core.xml";
    pugi::xml_document package_rels;
    docx_part* rels_part = find_docx_part(m.package, "_rels/.rels");
    if (rels_part) {
        if (const int ret = parse_part(*rels_part, package_rels, m.error))
            return ret;
        // The relationship decides the part's name; the default above serves only when there is
        // none. Targets here are relative to the package root, so "/docProps/core.xml" and
        // "docProps/core.xml" mean the same part and only the slash has to go.
        for (pugi::xml_node r : package_rels.child("Relationships").children("Relationship"))
            if (std::strcmp(r.attribute("Type").value(), k_rel_core) == 0) {
                const char* target = r.attribute("Target").value();
                name = target[0] == '/' ? target + 1 : target;
            }
    }

    pugi::xml_document core;
    if (const docx_part* part = find_docx_part(m.package, name)) {
        if (const int ret = parse_part(*part, core, m.error))
            return ret;
    }
    // pugixml compares qualified names as plain text, so the prefix has to be exactly "cp" to
    // match.
    pugi::xml_node root = core.child("cp:coreProperties");
    if (!root) {
        // None, or one written with other prefixes: ours replaces it.
        core.reset();
        root = core.append_child("cp:coreProperties");
        root.append_attribute("xmlns:cp") = k_ns_cp;
        root.append_attribute("xmlns:dc") = k_ns_dc;
        root.append_attribute("xmlns:dcterms") = k_ns_dcterms;
        root.append_attribute("xmlns:xsi") = k_ns_xsi;
        // The relationship may exist although its part is absent or was rebuilt. A second one must
        // not be added, since a package may have only one for core properties.
        bool related = false;
        pugi::xml_node rels = package_rels.child("Relationships");
        // Reached with an empty document when the package has no "_rels/.rels"; the part is then
        // created below.
        if (!rels) {
            rels = package_rels.append_child("Relationships");
            rels.append_attribute("xmlns") = k_ns_pkg_rel;
        }
        for (pugi::xml_node r : rels.children("Relationship"))
            related = related || std::strcmp(r.attribute("Type").value(), k_rel_core) == 0;
        if (!related) {
            pugi::xml_node r = rels.append_child("Relationship");
            r.append_attribute("Id") = new_relationship_id(rels).c_str();
            r.append_attribute("Type") = k_rel_core;
            r.append_attribute("Target") = name.c_str();
            put_part(m.package, "_rels/.rels", serialise_part(package_rels));
        }
    }
    // An existing root may lack prefixes it had no use for, and the elements written below need
    // them. "cp" is not in the list because the root's own name already uses it.
    for (const auto& ns : {std::make_pair("xmlns:dc", k_ns_dc), std::make_pair("xmlns:dcterms", k_ns_dcterms),
                           std::make_pair("xmlns:xsi", k_ns_xsi)})
        if (!root.attribute(ns.first))
            root.append_attribute(ns.first) = ns.second;
    // An empty title overwrites the old one, whereas an empty creator leaves both names as they
    // are.
    set_text(root, "dc:title", utf8_from_wide(title));
    if (!creator.empty()) {
        set_text(root, "dc:creator", utf8_from_wide(creator));
        set_text(root, "cp:lastModifiedBy", utf8_from_wide(creator));
    }
    set_time(root, "dcterms:created", when_utc);
    set_time(root, "dcterms:modified", when_utc);
    put_part(m.package, name, serialise_part(core));
    set_override(m.types.child("Types"), name, k_type_core);
    return 0;
}

// Builds a header part with its own relationships and media, then points the body's last section
// at it. The order of the checks matters: picture and size are tested before anything is stored,
// so a refused call changes neither package nor document.
int docx_document::set_header_picture(const std::string& png, double width_pt, double height_pt)
{
    impl& m = *d_;
    if (!m.main.document_element())
        return m.fail(docx_missing_part, "no document is open");
    picture_info info;
    // A readable JPEG is refused too, because the part is named .png and declared as image/png
    // below.
    if (!read_picture_info(reinterpret_cast<const unsigned char*>(png.data()), png.size(), info) ||
        std::strcmp(info.extension, "png") != 0)
        return m.fail(docx_picture_format, "the header picture is not a PNG with a size");
    // Written as a negated conjunction so that NaN, for which every comparison is false, is
    // refused as well. The upper bound keeps each side below 1,270,000,000 EMU.
    if (!(width_pt > 0 && height_pt > 0 && width_pt < 1e5 && height_pt < 1e5))
        return m.fail(docx_picture_format, "the header picture has no size");
    pugi::xml_node body = m.main.child("w:document").child("w:body");
    // The last section's properties are the body's last child. Earlier sections keep theirs inside
    // a paragraph and are not touched. An empty body gives a null node, whose name is "", so the
    // element is appended.
    pugi::xml_node sect = body.last_child();
    if (std::strcmp(sect.name(), "w:sectPr") != 0)
        sect = body.append_child("w:sectPr");

    // The picture's media part and the header part with its relationships.
    const std::string media = "media/image" + std::to_string(m.next_media++) + ".png";
    // `media` is relative to the main part's folder: number 4 gives "media/image4.png", stored as
    // "word/media/image4.png" when main_dir is "word/". The short form serves as the relationship
    // target, since the header lies in the same folder.
    put_part(m.package, m.main_dir + media, png);
    ensure_default_type(m.types.child("Types"), "png", "image/png");
    const std::string header_name = free_part_name(m.package, m.main_dir + "header", ".xml");
    // "word/header1.xml" becomes "header1.xml", because the main document's relationship targets
    // are relative to its folder.
    const std::string header_file = header_name.substr(m.main_dir.size());

    pugi::xml_document header_rels;
    pugi::xml_node hrels = header_rels.append_child("Relationships");
    hrels.append_attribute("xmlns") = k_ns_pkg_rel;
    pugi::xml_node image = hrels.append_child("Relationship");
    // Relationship ids are local to the part that owns them, so a fixed id cannot clash with those
    // of the main document.
    image.append_attribute("Id") = "rId1";
    image.append_attribute("Type") = k_rel_image;
    image.append_attribute("Target") = media.c_str();

    pugi::xml_document header;
    pugi::xml_node hdr = header.append_child("w:hdr");
    // The header is an XML document of its own and inherits no prefixes from the main one, so it
    // declares those its content uses.
    hdr.append_attribute("xmlns:w") = k_ns_main;
    hdr.append_attribute("xmlns:r") = k_ns_rel;
    hdr.append_attribute("xmlns:wp") = k_ns_wp;
    hdr.append_attribute("xmlns:a") = k_ns_a;
    hdr.append_attribute("xmlns:pic") = k_ns_pic;
    pugi::xml_node p = hdr.append_child("w:p");
    // Only refers to the style by its id; this method does not create it.
    p.append_child("w:pPr").append_child("w:pStyle").append_attribute("w:val") = "ReportHeader";
    pugi::xml_node drawing = p.append_child("w:r").append_child("w:drawing");
    // The drawing number comes from the document's counter, so that it differs from earlier ones
    // taken from it. EMU are whole numbers: 72 points become 914400, and fractions are rounded.
    append_inline_picture(drawing, "rId1", media.substr(media.rfind('/') + 1), m.next_drawing_id++,
                          std::llround(width_pt * k_emu_per_point), std::llround(height_pt * k_emu_per_point),
                          L"logo");
    put_part(m.package, header_name, serialise_part(header));
    put_part(m.package, docx_rels_name(header_name), serialise_part(header_rels));
    // The header needs its own entry, as a default type for the "xml" extension could not tell it
    // from other XML parts.
    set_override(m.types.child("Types"), header_name, k_type_header);

    // The section's header references give way to the new one.
    pugi::xml_node rels = m.rels.child("Relationships");
    // The next reference is fetched first, since a removed node can no longer be used. First-page
    // and even-page references go as well. Only the references are removed: earlier header parts
    // and their relationships stay, so a second call gets the next free header name.
    for (pugi::xml_node ref = sect.child("w:headerReference"); ref;) {
        pugi::xml_node next = ref.next_sibling("w:headerReference");
        sect.remove_child(ref);
        ref = next;
    }
    const std::string id = new_relationship_id(rels);
    pugi::xml_node rel = rels.append_child("Relationship");
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = k_rel_header;
    rel.append_attribute("Target") = header_file.c_str();
    // Header references have to come before the section's other settings, such as page size and
    // margins, hence the prepend.
    pugi::xml_node ref = sect.prepend_child("w:headerReference");
    ref.append_attribute("w:type") = "default";
    ref.append_attribute("r:id") = id.c_str();
    // The reference's r prefix, declared where the document has none of
    // its own (or binds it to something else).
    pugi::xml_node root = m.main.document_element();
    // A declaration on the reference itself applies to that element alone, so the rest of the
    // document keeps its own meaning of "r".
    const pugi::xml_attribute r = root.attribute("xmlns:r");
    if (!r)
        root.append_attribute("xmlns:r") = k_ns_rel;
    else if (std::strcmp(r.value(), k_ns_rel) != 0)
        ref.append_attribute("xmlns:r") = k_ns_rel;
    return 0;
}
