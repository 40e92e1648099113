#!/usr/bin/python3
"""Reads a .docx with python-docx, an independent reader, and prints its body
as JSON: paragraphs and tables in order, each table row as its cells (a
merged cell once, with its grid span), each cell's text, background fill and inline pictures
(size in EMU, the media part's name, content type and pixel size), per table
row whether it may not split across pages and whether all its paragraphs
keep with the next; the core properties (title, author, created and
modified); the page headers and footers with their pictures; and a check of
the package: parts without a content type, relationships that do not
resolve, drawing ids used twice, property blocks whose children break the
schema's order."""
import json
import sys
import zipfile
import posixpath
import xml.etree.ElementTree as ET

import docx
from docx.table import Table, _Cell
from docx.text.paragraph import Paragraph
from docx.oxml.ns import qn

NS_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
NS_PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
NS_CT = "http://schemas.openxmlformats.org/package/2006/content-types"
NS_WP = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"
NS_A = "http://schemas.openxmlformats.org/drawingml/2006/main"


def pixel_size(blob):
    """Width and height of a JPEG (first frame header) or PNG (IHDR)."""
    if blob[:8] == b"\x89PNG\r\n\x1a\n":
        return int.from_bytes(blob[16:20], "big"), int.from_bytes(blob[20:24], "big")
    i = 2
    while i + 9 < len(blob):
        if blob[i] != 0xFF:
            return None
        marker = blob[i + 1]
        length = int.from_bytes(blob[i + 2:i + 4], "big")
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            return int.from_bytes(blob[i + 7:i + 9], "big"), int.from_bytes(blob[i + 5:i + 7], "big")
        i += 2 + length
    return None


def pictures(element, part):
    out = []
    for inline in element.iter("{%s}inline" % NS_WP):
        extent = inline.find("{%s}extent" % NS_WP)
        blip = next(inline.iter("{%s}blip" % NS_A), None)
        rid = blip.get("{%s}embed" % NS_REL) if blip is not None else None
        content_type = None
        name = None
        pixels = None
        if rid is not None and rid in part.rels:
            target = part.rels[rid].target_part
            content_type = target.content_type
            name = str(target.partname)
            pixels = pixel_size(target.blob)
        out.append({"cx": int(extent.get("cx")), "cy": int(extent.get("cy")),
                    "content_type": content_type, "part": name,
                    "width": pixels[0] if pixels else None, "height": pixels[1] if pixels else None})
    return out


def cell_json(tc, table, part):
    cell = _Cell(tc, table)
    span = 1
    tc_pr = tc.tcPr
    if tc_pr is not None and tc_pr.gridSpan is not None:
        span = int(tc_pr.gridSpan.val)
    runs = []
    for paragraph in cell.paragraphs:
        for r in paragraph.runs:
            color = r.font.color.rgb if r.font.color is not None and r.font.color.type is not None else None
            runs.append({"text": r.text, "bold": bool(r.bold), "color": str(color) if color else None,
                         "font": r.font.name})
    fill = None
    if tc_pr is not None:
        shd = tc_pr.find(qn("w:shd"))
        if shd is not None:
            fill = shd.get(qn("w:fill"))
    return {"text": cell.text, "span": span, "pictures": pictures(tc, part), "runs": runs, "fill": fill}


def body_json(document):
    blocks = []
    body = document.element.body
    part = document.part
    for child in body.iterchildren():
        if child.tag == qn("w:p"):
            p = Paragraph(child, document)
            blocks.append({"type": "p", "text": p.text, "pictures": pictures(child, part)})
        elif child.tag == qn("w:tbl"):
            table = Table(child, document)
            rows = []
            cant_split = []
            keep_next = []
            for tr in child.tr_lst:
                rows.append([cell_json(tc, table, part) for tc in tr.tc_lst])
                tr_pr = tr.find(qn("w:trPr"))
                cant_split.append(tr_pr is not None and tr_pr.find(qn("w:cantSplit")) is not None)
                paragraphs = list(tr.iter(qn("w:p")))
                keep_next.append(bool(paragraphs) and all(
                    p.find(qn("w:pPr")) is not None and p.find(qn("w:pPr")).find(qn("w:keepNext")) is not None
                    for p in paragraphs))
            blocks.append({"type": "table", "rows": rows, "cant_split": cant_split, "keep_next": keep_next})
    return blocks


# The schema's child order of the property blocks (docs: ooxml-order.md of
# the design notes); children not listed are not checked.
ORDER = {
    "pPr": "pStyle keepNext keepLines pageBreakBefore framePr widowControl numPr suppressLineNumbers pBdr shd "
           "tabs suppressAutoHyphens kinsoku wordWrap overflowPunct topLinePunct autoSpaceDE autoSpaceDN bidi "
           "adjustRightInd snapToGrid spacing ind contextualSpacing mirrorIndents suppressOverlap jc "
           "textDirection textAlignment textboxTightWrap outlineLvl divId cnfStyle rPr sectPr pPrChange",
    "rPr": "rStyle rFonts b bCs i iCs caps smallCaps strike dstrike outline shadow emboss imprint noProof "
           "snapToGrid vanish webHidden color spacing w kern position sz szCs highlight u effect bdr shd fitText "
           "vertAlign rtl cs em lang eastAsianLayout specVanish oMath",
    "tcPr": "cnfStyle tcW gridSpan hMerge vMerge tcBorders shd noWrap tcMar textDirection tcFitText vAlign hideMark",
    "tblPr": "tblStyle tblpPr tblOverlap bidiVisual tblStyleRowBandSize tblStyleColBandSize tblW jc "
             "tblCellSpacing tblInd tblBorders shd tblLayout tblCellMar tblLook",
    "sectPr": "headerReference footnotePr endnotePr type pgSz pgMar paperSrc pgBorders lnNumType pgNumType cols "
              "formProt vAlign noEndnote titlePg textDirection bidi rtlGutter docGrid printerSettings",
}
NS_W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
RANK = {tag: {name: i for i, name in enumerate(seq.split())} for tag, seq in ORDER.items()}
RANK["sectPr"]["footerReference"] = RANK["sectPr"]["headerReference"]


def order_faults(name, root):
    faults = []
    prefix = "{%s}" % NS_W
    for el in root.iter():
        if not isinstance(el.tag, str) or not el.tag.startswith(prefix):
            continue
        rank = RANK.get(el.tag[len(prefix):])
        if rank is None:
            continue
        last = -1
        last_name = None
        for child in el:
            if not isinstance(child.tag, str) or not child.tag.startswith(prefix):
                continue
            child_name = child.tag[len(prefix):]
            r = rank.get(child_name)
            if r is None:
                continue
            if r < last:
                faults.append("order: %s %s: %s before %s" % (name, el.tag[len(prefix):], last_name, child_name))
            last = r
            last_name = child_name
    return faults


def package_faults(path):
    faults = []
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        types = ET.fromstring(z.read("[Content_Types].xml"))
        defaults = {d.get("Extension").lower() for d in types.findall("{%s}Default" % NS_CT)}
        overrides = {o.get("PartName") for o in types.findall("{%s}Override" % NS_CT)}
        for name in names:
            if name.endswith("/") or name == "[Content_Types].xml":
                continue
            ext = name.rsplit(".", 1)[-1].lower() if "." in name else ""
            if "/" + name not in overrides and ext not in defaults:
                faults.append("no content type: " + name)
        for name in names:
            if not name.endswith(".rels"):
                continue
            folder = posixpath.dirname(posixpath.dirname(name))
            rels = ET.fromstring(z.read(name))
            ids = set()
            for r in rels.findall("{%s}Relationship" % NS_PKG_REL):
                if r.get("Id") in ids:
                    faults.append("relationship id twice: %s %s" % (name, r.get("Id")))
                ids.add(r.get("Id"))
                if r.get("TargetMode") == "External":
                    continue
                target = r.get("Target")
                resolved = target[1:] if target.startswith("/") else posixpath.normpath(posixpath.join(folder, target))
                if resolved not in names:
                    faults.append("relationship target missing: %s -> %s" % (name, target))
            owner = posixpath.join(folder, posixpath.basename(name)[:-5])
            if owner in names and owner.endswith(".xml"):
                text = z.read(owner).decode("utf-8")
                root = ET.fromstring(text)
                for el in root.iter():
                    for attr, value in el.attrib.items():
                        if attr.startswith("{%s}" % NS_REL) and value not in ids:
                            faults.append("unresolved relationship %s in %s" % (value, owner))
        for name in sorted(names):
            if name.endswith(".xml") and not name.endswith(".rels"):
                faults.extend(order_faults(name, ET.fromstring(z.read(name))))
        doc = ET.fromstring(z.read("word/document.xml"))
        seen = set()
        for pr in doc.iter("{%s}docPr" % NS_WP):
            if pr.get("id") in seen:
                faults.append("drawing id twice: " + pr.get("id"))
            seen.add(pr.get("id"))
    return faults


def languages(path):
    """Every w:lang of the package's parts: which language each script's
    text is tagged with, for hyphenation and spelling."""
    out = []
    with zipfile.ZipFile(path) as z:
        for name in sorted(z.namelist()):
            if not name.endswith(".xml"):
                continue
            for el in ET.fromstring(z.read(name)).iter("{%s}lang" % NS_W):
                out.append({"part": name, "val": el.get("{%s}val" % NS_W),
                            "eastAsia": el.get("{%s}eastAsia" % NS_W)})
    return out


def page_parts(path):
    """The headers and footers the body's sections refer to: each part's
    text (fields by their shown text) and its field instructions."""
    out = []
    with zipfile.ZipFile(path) as z:
        rels = ET.fromstring(z.read("word/_rels/document.xml.rels"))
        targets = {r.get("Id"): r.get("Target") for r in rels.findall("{%s}Relationship" % NS_PKG_REL)}
        doc = ET.fromstring(z.read("word/document.xml"))
        for kind in ("headerReference", "footerReference"):
            for ref in doc.iter("{%s}%s" % (NS_W, kind)):
                name = "word/" + targets.get(ref.get("{%s}id" % NS_REL), "?")
                if name not in z.namelist():
                    out.append({"part": name, "missing": True})
                    continue
                root = ET.fromstring(z.read(name))
                text = "".join(t.text or "" for t in root.iter("{%s}t" % NS_W))
                fields = [f.get("{%s}instr" % NS_W).strip() for f in root.iter("{%s}fldSimple" % NS_W)]
                fields += [(i.text or "").strip() for i in root.iter("{%s}instrText" % NS_W)]
                pics = []
                for extent in root.iter("{%s}extent" % NS_WP):
                    pics.append({"cx": int(extent.get("cx")), "cy": int(extent.get("cy"))})
                out.append({"part": name, "kind": kind[:6], "type": ref.get("{%s}type" % NS_W),
                            "text": text, "fields": fields, "pictures": pics})
    return out


def core_json(document):
    c = document.core_properties
    stamp = lambda t: t.strftime("%Y-%m-%dT%H:%M:%SZ") if t else None
    return {"title": c.title, "creator": c.author, "last_modified_by": c.last_modified_by,
            "created": stamp(c.created), "modified": stamp(c.modified)}


def main():
    path = sys.argv[1]
    document = docx.Document(path)
    print(json.dumps({"blocks": body_json(document),
                      "core": core_json(document),
                      "inline_shapes": len(document.inline_shapes),
                      "languages": languages(path),
                      "page_parts": page_parts(path),
                      "faults": package_faults(path)}, ensure_ascii=False))


if __name__ == "__main__":
    main()
