/*
 * Builds small .docx packages from WordprocessingML strings, reads documents back as JSON through
 * a Python child process, and looks up single cells, rows and paragraphs in that JSON. The lookups
 * share no state: each takes the dump as an argument, so one dump of a document serves many
 * checks. Table numbers count tables alone, in body order from 0, and an index from table_after
 * fits the other lookups. The last part writes gradient pictures, one kind with an EXIF
 * orientation spliced into the encoded JPEG.
 */
#include "report_fixture.h"

#include "report/docx_package.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <cstdio>

namespace {

// Works character by character, so the "&" of an entity just added is not escaped again: "a<b"
// becomes "a&lt;b". Quotes stay as they are, which suits element text but not attribute values.
std::string escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Empty text gives no run at all, so its props are dropped too. The props go in as raw XML; only
// the text is escaped. xml:space="preserve" keeps leading and trailing blanks.
std::string run(const std::string& text, const std::string& props)
{
    if (text.empty())
        return std::string();
    return "<w:r>" + (props.empty() ? std::string() : "<w:rPr>" + props + "</w:rPr>") +
           "<w:t xml:space=\"preserve\">" + escape(text) + "</w:t></w:r>";
}

QJsonObject table_block(const QJsonObject& dump, int table)
{
    int seen = 0;
    for (const QJsonValue& b : dump.value("blocks").toArray()) {
        const QJsonObject block = b.toObject();
        if (block.value("type").toString() != "table")
            continue;
        // The old value of seen is compared, so numbering starts at 0: with blocks p, table, p,
        // table, asking for table 1 returns the fourth block.
        if (seen++ == table)
            return block;
    }
    // An index past the last table ends here, and the lookups built on this then see no rows.
    return QJsonObject();
}

QJsonArray rows_of(const QJsonObject& dump, int table)
{
    return table_block(dump, table).value("rows").toArray();
}

} // namespace

std::string xml_paragraph(const std::string& text, const std::string& props)
{
    return "<w:p>" + (props.empty() ? std::string() : "<w:pPr>" + props + "</w:pPr>") + run(text, "") + "</w:p>";
}

std::string xml_table(const std::vector<int>& grid, const std::vector<std::vector<xml_cell>>& rows)
{
    std::string out = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>";
    for (int w : grid)
        out += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
    out += "</w:tblGrid>";
    for (const auto& row : rows) {
        out += "<w:tr>";
        for (const xml_cell& c : row) {
            out += "<w:tc><w:tcPr>";
            // A span of 2 covers two grid columns, so cells with spans 2 and 1 fill a row of a
            // three-column grid.
            if (c.span > 1)
                out += "<w:gridSpan w:val=\"" + std::to_string(c.span) + "\"/>";
            out += "</w:tcPr><w:p>";
            if (!c.mark_props.empty())
                out += "<w:pPr><w:rPr>" + c.mark_props + "</w:rPr></w:pPr>";
            out += run(c.text, c.run_props) + "</w:p></w:tc>";
        }
        out += "</w:tr>";
    }
    return out + "</w:tbl>";
}

// The body goes in unescaped, and extra_root_attrs follows directly after a closing quote, so it
// must begin with a space. The page numbers are twips, 1440 to the inch: 11906 is 210 mm and 1134
// is 2 cm.
std::string make_docx(const std::string& body, const std::string& extra_root_attrs)
{
    docx_package package;
    package.parts.push_back({"[Content_Types].xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>"});
    package.parts.push_back({"_rels/.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>"});
    package.parts.push_back({"word/document.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"" +
            extra_root_attrs + "><w:body>" + body +
            "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
            "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\"/></w:sectPr>"
            "</w:body></w:document>"});
    std::string bytes, error;
    if (write_docx_package(package, bytes, error) != 0)
        std::fprintf(stderr, "make_docx: %s\n", error.c_str());
    return bytes;
}

QJsonObject dump_docx(const QString& path)
{
    QProcess p;
    p.start("/usr/bin/python3", {TAQS_DOCX_DUMP, path});
    p.waitForFinished(60000);
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "docx_dump.py %s failed:\n%s\n", qPrintable(path), p.readAllStandardError().constData());
        return QJsonObject();
    }
    // Output that does not parse as a JSON object also ends as an empty object.
    return QJsonDocument::fromJson(out).object();
}

QString cell_text(const QJsonObject& dump, int table, int row, int cell)
{
    const QJsonArray cells = rows_of(dump, table).at(row).toArray();
    // A missing table or row leaves cells empty, so it also gives "<missing>", while a cell
    // without text gives an empty string.
    if (cell < 0 || cell >= cells.size())
        return "<missing>";
    return cells.at(cell).toObject().value("text").toString();
}

QJsonArray cell_pictures(const QJsonObject& dump, int table, int row, int cell)
{
    // Out-of-range indexes give an empty array here, so a size of 0 does not tell a missing cell
    // from one without pictures.
    return rows_of(dump, table).at(row).toArray().at(cell).toObject().value("pictures").toArray();
}

QString cell_fill(const QJsonObject& dump, int table, int row, int cell)
{
    return rows_of(dump, table).at(row).toArray().at(cell).toObject().value("fill").toString();
}

int row_count(const QJsonObject& dump, int table)
{
    return rows_of(dump, table).size();
}

QStringList rows_cells(const QJsonObject& dump, int table, int row)
{
    QStringList out;
    for (const QJsonValue& cell : rows_of(dump, table).at(row).toArray())
        out << cell.toObject().value("text").toString();
    return out;
}

QJsonArray dump_blocks(const QJsonObject& dump)
{
    return dump.value("blocks").toArray();
}

QJsonArray read_csv(const QString& path)
{
    QProcess python;
    // The path travels as an argument, so it needs no quoting inside the script. newline='' leaves
    // line breaks within quoted fields to the csv module.
    python.start("/usr/bin/python3", {"-c", "import csv, json, sys; print(json.dumps(list(csv.reader("
                                            "open(sys.argv[1], encoding='utf-8-sig', newline='')))))",
                                      path});
    python.waitForFinished(60000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Tables before the heading are counted too: for table, "Results", table the answer is 1. The
// heading must match a block's whole text.
int table_after(const QJsonObject& dump, const QString& heading)
{
    int tables = 0;
    bool found = false;
    for (const QJsonValue& b : dump_blocks(dump)) {
        const QJsonObject block = b.toObject();
        if (block.value("type").toString() == "table") {
            if (found)
                return tables;
            ++tables;
        } else if (block.value("text").toString() == heading) {
            found = true;
        }
    }
    return -1;
}

QStringList paragraph_texts(const QJsonObject& dump)
{
    QStringList out;
    for (const QJsonValue& b : dump_blocks(dump))
        if (b.toObject().value("type").toString() == "p")
            out << b.toObject().value("text").toString();
    return out;
}

bool row_flag(const QJsonObject& dump, int table, int row, const char* flag)
{
    // The flag is an array beside the table's rows, one entry per row. A misspelled flag or a row
    // out of range reads as false.
    return table_block(dump, table).value(flag).toArray().at(row).toBool();
}

namespace {

// A gradient, so that JPEG keeps its size.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Integer division keeps the last step below 255: a width of 4 gives reds of 0, 63, 127 and
    // 191.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

} // namespace

bool write_test_picture(const QString& path, int width, int height, const char* format)
{
    return gradient(width, height).save(path, format);
}

bool write_turned_jpeg(const QString& path, int width, int height, quint16 orientation)
{
    // The picture is encoded in memory first because the EXIF segment has to go inside the
    // finished JPEG stream.
    const QImage image = gradient(width, height);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 90))
        return false;
    // APP1 "Exif": a big-endian TIFF header and one IFD entry, 0x0112
    // Orientation, SHORT, 1 value.
    QByteArray tiff = QByteArray("MM\x00\x2a\x00\x00\x00\x08", 8) + QByteArray("\x00\x01", 2)
        + QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8) + char(orientation >> 8) + char(orientation & 0xff)
        + QByteArray(2, '\0') + QByteArray(4, '\0');
    // Explicit lengths keep the embedded zero bytes, which would otherwise end the literals early.
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    // A JPEG segment's length counts its own two bytes but not the marker: 6 + 26 bytes of payload
    // give 34.
    const int length = payload.size() + 2;
    const QByteArray app1 = QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + payload;
    // Offset 2 is just behind the start-of-image marker, which must stay first in the file.
    jpeg.insert(2, app1);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}
