// The .docx engine on small documents built here: where each cursor move
// lands, what typing replaces or inserts, pictures and their parts, and
// damaged input. Results are read back with python-docx.
#include "report/docx_document.h"
#include "report/docx_package.h"
#include "report_fixture.h"
#include "tests/support/test_home.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <sstream>

namespace {

// Lines: 0 "Title", 1 empty, 2–3 table A (grid 2000/3000/4000; row 1 has a
// cell over two columns), 4 "between", 5–6 table B (grid 4500/4500; row 1
// one merged cell), 7 "end".
std::string shapes_body()
{
    return xml_paragraph("Title") + xml_paragraph("") +
           xml_table({2000, 3000, 4000}, {{{"a00"}, {"a01"}, {"a02"}}, {{"a10"}, {"a11", 2}}}) +
           xml_paragraph("between") +
           xml_table({4500, 4500}, {{{"b00"}, {"b01"}}, {{"b10", 2}}}) + xml_paragraph("end");
}

// Runs a walk like "D2 R2 D1": S story start, H row start, h / e line
// start / end, D / U lines, R / L cells, r / l characters. Returns the
// last operation's result.
int walk(docx_document& doc, const std::string& ops)
{
    std::istringstream in(ops);
    std::string op;
    int ret = 0;
    while (in >> op) {
        const int n = op.size() > 1 ? std::stoi(op.substr(1)) : 0;
        switch (op[0]) {
        case 'S': ret = doc.home_story(); break;
        case 'H': ret = doc.home_row(); break;
        case 'h': ret = doc.home_line(); break;
        case 'e': ret = doc.end_line(); break;
        case 'D': ret = doc.move_down(n); break;
        case 'U': ret = doc.move_up(n); break;
        case 'R': ret = doc.move_right_cells(n); break;
        case 'L': ret = doc.move_left_cells(n); break;
        case 'r': ret = doc.move_right_chars(n); break;
        case 'l': ret = doc.move_left_chars(n); break;
        default: ADD_FAILURE() << "unknown op " << op;
        }
    }
    return ret;
}

class docx_engine : public ::testing::Test {
protected:
    QString path(const char* name) const { return home_.path() + "/" + name; }
    QJsonObject save_and_read(docx_document& doc, const char* name)
    {
        EXPECT_EQ(doc.save(path(name).toStdWString()), 0) << doc.last_error();
        const QJsonObject dump = dump_docx(path(name));
        EXPECT_TRUE(dump.value("faults").toArray().isEmpty()) << QJsonDocument(dump.value("faults").toArray())
                                                                     .toJson().constData();
        return dump;
    }
    test_home home_;
};

} // namespace

TEST_F(docx_engine, cursor_moves_land_where_word_puts_them)
{
    struct move_case {
        const char* ops;
        int ret;  // 0, or the code of the last operation
        int line, cell, offset;
        bool selected;
    };
    const move_case cases[] = {
        {"S", 0, 0, -1, 0, false},
        {"S D2", 0, 2, 0, 0, false},
        {"S D2 R2", 0, 2, 2, 0, true},
        // The column is kept: cell 2 starts at 5000 twips, inside the
        // merged cell below and inside table B's second cell.
        {"S D2 R2 D1", 0, 3, 1, 3, false},  // past the cell's short text: its end
        {"S D2 R2 D2", 0, 4, -1, 7, false},  // paragraph shorter than the column: its end
        {"S D2 R2 D3", 0, 5, 1, 3, false},
        {"S D2 R1 D3", 0, 5, 0, 3, false},
        {"S D2 R2 D4", 0, 6, 0, 3, false},   // one cell over the whole row
        {"S D2 R2 D3 U3", 0, 2, 2, 0, false},
        // Cells run on into the next row of the same table, never further.
        {"S D2 R3", 0, 3, 0, 0, true},
        {"S D2 R5", docx_no_more, 3, 1, 0, true},
        {"S D3 L1", 0, 2, 2, 0, true},
        {"S D5 L1", docx_no_more, 5, 0, 0, false},
        {"S D6 R1", docx_no_more, 6, 0, 0, false},
        {"S D2 R2 H", 0, 2, 0, 0, false},
        {"S D3 e", 0, 3, 0, 3, false},
        {"S D3 e h", 0, 3, 0, 0, false},
        {"S H", docx_not_in_table, 0, -1, 0, false},
        {"S R1", docx_not_in_table, 0, -1, 0, false},
        {"S D100", docx_no_more, 7, -1, 0, false},
        {"S D7 e", 0, 7, -1, 3, false},
        // Characters: paragraph marks and cell ends count one each.
        {"S r5", 0, 0, -1, 5, false},
        {"S r6", 0, 1, -1, 0, false},
        {"S r7", 0, 2, 0, 0, false},
        {"S r10", 0, 2, 0, 3, false},
        {"S r11", 0, 2, 1, 0, false},
        {"S D2 l1", 0, 1, -1, 0, false},
        {"S D2 l2", 0, 0, -1, 5, false},
        {"S D3 l1", 0, 2, 2, 3, false},
        {"S D2 R1 l1", 0, 2, 1, 0, false},   // a selected cell collapses to its start
        {"S D2 R1 r1", 0, 2, 1, 3, false},   // … or to its end
        {"S l1", docx_no_more, 0, -1, 0, false},
        {"S D7 e r1", docx_no_more, 7, -1, 3, false},
    };
    docx_document doc;
    ASSERT_EQ(doc.open_bytes(make_docx(shapes_body())), 0) << doc.last_error();
    EXPECT_EQ(doc.line_count(), 8);
    for (const move_case& c : cases) {
        SCOPED_TRACE(c.ops);
        EXPECT_EQ(walk(doc, c.ops), c.ret) << doc.last_error();
        const docx_cursor at = doc.cursor();
        EXPECT_EQ(at.line, c.line);
        EXPECT_EQ(at.cell, c.cell);
        EXPECT_EQ(at.offset, c.offset);
        EXPECT_EQ(at.cell_selected, c.selected);
    }
}

TEST_F(docx_engine, typing_replaces_a_selected_cell_and_inserts_at_an_insertion_point)
{
    docx_document doc;
    ASSERT_EQ(doc.open_bytes(make_docx(shapes_body())), 0);
    struct type_case {
        const char* ops;
        const wchar_t* text;
    };
    const type_case cases[] = {
        {"S D2 R1", L"X"},         // a01 → X
        {"S D2 H", L"Y"},          // Ya00
        {"S D2 R2 r1", L"!"},      // a02!
        {"S D3 e", L"Z"},          // a10Z
        {"S r2", L"--"},           // Ti--tle
        {"S D5 R1", L""},          // b01 emptied
        {"S D6 r1", L"+"},         // b+10
        {"S D7 R1", L"never"},     // not in a table: nothing typed (the move fails)
    };
    for (const type_case& c : cases) {
        SCOPED_TRACE(c.ops);
        walk(doc, c.ops);
        EXPECT_EQ(doc.type_text(c.text), 0);
    }
    const QJsonObject dump = save_and_read(doc, "typed.docx");
    EXPECT_EQ(cell_text(dump, 0, 0, 0), "Ya00");
    EXPECT_EQ(cell_text(dump, 0, 0, 1), "X");
    EXPECT_EQ(cell_text(dump, 0, 0, 2), "a02!");
    EXPECT_EQ(cell_text(dump, 0, 1, 0), "a10Z");
    EXPECT_EQ(cell_text(dump, 0, 1, 1), "a11");
    EXPECT_EQ(cell_text(dump, 1, 0, 1), "");
    EXPECT_EQ(cell_text(dump, 1, 1, 0), "b+10");
    const QJsonArray blocks = dump_blocks(dump);
    EXPECT_EQ(blocks.at(0).toObject().value("text").toString(), "Ti--tle");
    // The failed cell move left an insertion point at the start of "end".
    EXPECT_EQ(blocks.last().toObject().value("text").toString(), "neverend");
}

TEST_F(docx_engine, typed_text_keeps_the_formatting_around_it)
{
    const std::string body =
        xml_table({3000, 3000, 3000},
                  {{{"bold", 1, "<w:b/>"}, {"", 1, "", "<w:color w:val=\"4778C7\"/>"},
                    {"old", 1, "<w:color w:val=\"FF0000\"/>", "<w:b/>"}}});
    docx_document doc;
    ASSERT_EQ(doc.open_bytes(make_docx(body)), 0);
    walk(doc, "S r2");
    EXPECT_EQ(doc.type_text(L"XX"), 0);  // inside the bold run: split, bold kept
    walk(doc, "S R1");
    EXPECT_EQ(doc.type_text(L"value"), 0);  // empty cell: the paragraph mark's colour
    walk(doc, "S R2");
    EXPECT_EQ(doc.type_text(L"new"), 0);  // replaced: the first character's colour
    const QJsonObject dump = save_and_read(doc, "formats.docx");
    EXPECT_EQ(cell_text(dump, 0, 0, 0), "boXXld");
    const QJsonArray cells = dump_blocks(dump).at(0).toObject().value("rows").toArray().at(0).toArray();
    for (const QJsonValue& r : cells.at(0).toObject().value("runs").toArray())
        EXPECT_TRUE(r.toObject().value("bold").toBool()) << qPrintable(r.toObject().value("text").toString());
    const QJsonObject typed = cells.at(1).toObject().value("runs").toArray().at(0).toObject();
    EXPECT_EQ(typed.value("text").toString(), "value");
    EXPECT_EQ(typed.value("color").toString(), "4778C7");
    const QJsonArray replaced = cells.at(2).toObject().value("runs").toArray();
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_EQ(replaced.at(0).toObject().value("color").toString(), "FF0000");
}

TEST_F(docx_engine, text_that_xml_cannot_carry_is_cleaned_and_line_feeds_break_lines)
{
    docx_document doc;
    ASSERT_EQ(doc.open_bytes(make_docx(xml_table({9000}, {{{""}}}))), 0);
    walk(doc, "S");
    const std::wstring text = std::wstring(L"a\x01" L"b\r\nc\td ") + L"\x6d4b\x8bd5 " + wchar_t(0x1F600) +
                              wchar_t(0xD800) + L"<&>";
    EXPECT_EQ(doc.type_text(text), 0);
    EXPECT_EQ(doc.cursor().offset, 14);
    const QJsonObject dump = save_and_read(doc, "clean.docx");
    EXPECT_EQ(cell_text(dump, 0, 0, 0), QString::fromUtf8("ab\nc\td \xe6\xb5\x8b\xe8\xaf\x95 \xf0\x9f\x98\x80<&>"));
}

TEST_F(docx_engine, pictures_get_media_parts_relationships_and_their_sizes)
{
    ASSERT_TRUE(write_test_picture(path("small.jpg"), 160, 120, "JPEG"));
    ASSERT_TRUE(write_test_picture(path("wide.png"), 1200, 600, "PNG"));
    ASSERT_TRUE(write_test_file(path("fake.jpg"), "not a picture"));
    const std::string body = xml_table({4500, 4500}, {{{""}, {"keep"}}, {{"", 2}}}) + xml_paragraph("");
    docx_document doc;
    ASSERT_EQ(doc.open_bytes(make_docx(body)), 0);
    walk(doc, "S");
    EXPECT_EQ(doc.add_picture(path("small.jpg").toStdWString()), 0) << doc.last_error();
    walk(doc, "S R1");
    EXPECT_EQ(doc.add_picture(path("wide.png").toStdWString()), 0);  // replaces "keep", fits the cell
    walk(doc, "S D1");
    EXPECT_EQ(doc.add_picture(path("small.jpg").toStdWString(), 380, 80), 0);
    walk(doc, "S D2");
    EXPECT_EQ(doc.add_picture(path("wide.png").toStdWString()), 0);  // the page's text width
    EXPECT_EQ(doc.add_picture(path("fake.jpg").toStdWString()), docx_picture_format);
    EXPECT_EQ(doc.add_picture(path("missing.jpg").toStdWString()), docx_picture_unreadable);
    ASSERT_EQ(doc.save(path("pictures.docx").toStdWString()), 0);

    // Opened again, a picture added later gets fresh names and ids.
    docx_document again;
    ASSERT_EQ(again.open(path("pictures.docx").toStdWString()), 0);
    walk(again, "S D2");
    EXPECT_EQ(again.add_picture(path("small.jpg").toStdWString()), 0);
    const QJsonObject dump = save_and_read(again, "pictures2.docx");
    EXPECT_EQ(dump.value("inline_shapes").toInt(), 5);

    const long long cell_room = (4500 - 2 * 108) * 635LL;
    const QJsonArray a = cell_pictures(dump, 0, 0, 0);
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a.at(0).toObject().value("cx").toVariant().toLongLong(), 160 * 9525);
    EXPECT_EQ(a.at(0).toObject().value("cy").toVariant().toLongLong(), 120 * 9525);
    EXPECT_EQ(a.at(0).toObject().value("content_type").toString(), "image/jpeg");
    const QJsonArray b = cell_pictures(dump, 0, 0, 1);
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(cell_text(dump, 0, 0, 1), "");
    EXPECT_EQ(b.at(0).toObject().value("cx").toVariant().toLongLong(), cell_room);
    EXPECT_EQ(b.at(0).toObject().value("cy").toVariant().toLongLong(), cell_room / 2);
    EXPECT_EQ(b.at(0).toObject().value("content_type").toString(), "image/png");
    const QJsonArray c = cell_pictures(dump, 0, 1, 0);
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c.at(0).toObject().value("cx").toVariant().toLongLong(), 380 * 12700);
    EXPECT_EQ(c.at(0).toObject().value("cy").toVariant().toLongLong(), 80 * 12700);
    const QJsonArray d = dump_blocks(dump).at(1).toObject().value("pictures").toArray();
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ(d.at(0).toObject().value("cx").toVariant().toLongLong(), 160 * 9525);  // added second, at the start
    EXPECT_EQ(d.at(1).toObject().value("cx").toVariant().toLongLong(), 9638 * 635LL);
    EXPECT_EQ(d.at(1).toObject().value("cy").toVariant().toLongLong(), 9638 * 635LL / 2);
}

TEST_F(docx_engine, a_size_out_of_range_places_a_photo_as_at_its_own_size)
{
    // A portrait stored lying on its side, placed at its own size first;
    // sizes the engine does not take fall back to its own size, and so to
    // its upright part, rather than the lying file under an upright extent.
    ASSERT_TRUE(write_turned_jpeg(path("portrait.jpg"), 400, 300, 6));
    const double sides[] = {2e5, std::numeric_limits<double>::infinity()};
    docx_document doc;
    ASSERT_EQ(doc.open_bytes(make_docx(xml_paragraph("") + xml_paragraph("") + xml_paragraph(""))), 0);
    walk(doc, "S");
    EXPECT_EQ(doc.add_picture(path("portrait.jpg").toStdWString()), 0) << doc.last_error();
    for (std::size_t k = 0; k < std::size(sides); ++k) {
        walk(doc, "S D" + std::to_string(k + 1));
        EXPECT_EQ(doc.add_picture(path("portrait.jpg").toStdWString(), sides[k], sides[k]), 0) << sides[k];
    }
    const QJsonObject dump = save_and_read(doc, "out_of_range.docx");
    const QJsonArray blocks = dump_blocks(dump);
    ASSERT_EQ(blocks.size(), 3);
    const QJsonObject first = blocks.at(0).toObject().value("pictures").toArray().at(0).toObject();
    EXPECT_GT(first.value("height").toInt(), first.value("width").toInt()) << "stored upright";
    for (int b = 1; b < 3; ++b) {
        SCOPED_TRACE(sides[b - 1]);
        const QJsonArray pictures = blocks.at(b).toObject().value("pictures").toArray();
        ASSERT_EQ(pictures.size(), 1);
        const QJsonObject p = pictures.at(0).toObject();
        EXPECT_GT(p.value("height").toInt(), p.value("width").toInt()) << "stored upright";
        EXPECT_EQ(p.value("part").toString().toStdString(), first.value("part").toString().toStdString());
        EXPECT_EQ(p.value("cx").toDouble(), first.value("cx").toDouble());
        EXPECT_EQ(p.value("cy").toDouble(), first.value("cy").toDouble());
    }
}

TEST_F(docx_engine, a_root_binding_a_drawing_prefix_elsewhere_gets_local_declarations)
{
    ASSERT_TRUE(write_test_picture(path("small.jpg"), 64, 48, "JPEG"));
    docx_document doc;
    ASSERT_EQ(doc.open_bytes(make_docx(xml_paragraph("x"), " xmlns:wp=\"urn:something-else\"")), 0);
    EXPECT_EQ(doc.add_picture(path("small.jpg").toStdWString()), 0);
    const QJsonObject dump = save_and_read(doc, "prefix.docx");
    EXPECT_EQ(dump.value("inline_shapes").toInt(), 1);
}

TEST_F(docx_engine, damaged_documents_fail_to_open_and_every_operation_then_fails_cleanly)
{
    docx_package no_types;
    no_types.parts.push_back({"word/document.xml", "<w:document/>"});
    std::string no_types_zip, error;
    ASSERT_EQ(write_docx_package(no_types, no_types_zip, error), 0);
    std::string cut = make_docx(xml_paragraph("x"));
    cut.resize(cut.size() / 2);
    struct damage_case {
        const char* what;
        std::string bytes;
        int code;
    };
    const damage_case cases[] = {
        {"empty", "", docx_missing_part},  // an empty buffer is an empty archive
        {"text", "hello, not a zip", docx_bad_zip},
        {"cut short", cut, docx_bad_zip},
        {"no content types", no_types_zip, docx_missing_part},
        {"document not XML", make_docx("<w:p>"), docx_bad_xml},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.what);
        docx_document doc;
        EXPECT_EQ(doc.open_bytes(c.bytes), c.code);
        EXPECT_FALSE(doc.last_error().empty());
        EXPECT_EQ(doc.line_count(), 0);
        EXPECT_NE(doc.home_story(), 0);
        EXPECT_NE(doc.move_down(1), 0);
        EXPECT_NE(doc.type_text(L"x"), 0);
        std::string out;
        EXPECT_NE(doc.save_bytes(out), 0);
    }
}

TEST_F(docx_engine, saving_replaces_a_file_whole_and_a_failed_save_leaves_nothing)
{
    docx_document doc;
    ASSERT_EQ(doc.open_bytes(make_docx(xml_paragraph("first"))), 0);
    ASSERT_TRUE(write_test_file(path("out.docx"), QByteArray(100000, 'x')));
    EXPECT_EQ(doc.save(path("out.docx").toStdWString()), 0);
    EXPECT_EQ(dump_blocks(dump_docx(path("out.docx"))).at(0).toObject().value("text").toString(), "first");
    EXPECT_NE(doc.save(path("no/such/folder/out.docx").toStdWString()), 0);
    EXPECT_FALSE(QDir(path("no")).exists());
    EXPECT_EQ(QDir(home_.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";
}

TEST_F(docx_engine, rows_added_below_are_empty_copies_and_shading_keeps_the_schemas_order)
{
    // A head row and one body row whose cells carry a width and a vertical
    // alignment (w:shd goes between them) and a bold paragraph mark.
    const std::string body = xml_paragraph("before")
        + "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/>"
          "<w:gridCol w:w=\"3000\"/></w:tblGrid>"
          "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>Name</w:t></w:r></w:p></w:tc>"
          "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>Level</w:t></w:r></w:p></w:tc></w:tr>"
          "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:vAlign w:val=\"center\"/></w:tcPr>"
          "<w:p><w:pPr><w:rPr><w:b/></w:rPr></w:pPr></w:p></w:tc>"
          "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:vAlign w:val=\"center\"/></w:tcPr><w:p/></w:tc></w:tr>"
          "</w:tbl>"
        + xml_paragraph("after");
    docx_document doc;
    ASSERT_EQ(doc.open_bytes(make_docx(body)), 0);
    EXPECT_EQ(doc.insert_rows_below(1), docx_not_in_table);
    EXPECT_EQ(doc.shade_cell("C6EFCE"), docx_not_in_table);

    walk(doc, "S D2 H");
    EXPECT_EQ(doc.type_text(L"Pump 1"), 0);
    walk(doc, "S D2 R1");
    EXPECT_EQ(doc.type_text(L"7"), 0);
    EXPECT_EQ(doc.shade_cell("F4B0A8"), 0);
    EXPECT_EQ(doc.insert_rows_below(2), 0);
    EXPECT_EQ(doc.cursor().line, 2) << "the cursor stays in its row";
    EXPECT_EQ(doc.cursor().cell, 1);
    EXPECT_EQ(doc.line_count(), 6);
    walk(doc, "S D3 H");
    EXPECT_EQ(doc.type_text(L"Pump 2"), 0);
    EXPECT_EQ(doc.shade_cell("C6EFCE"), 0);
    EXPECT_EQ(doc.shade_cell("FFE699"), 0) << "a second shading replaces the first";

    const QJsonObject dump = save_and_read(doc, "rows.docx");  // no fault: w:shd before w:vAlign
    ASSERT_EQ(dump_blocks(dump).size(), 3);
    EXPECT_EQ(row_count(dump, 0), 4);
    struct row_case { const char* name; const char* level; const char* name_fill; const char* level_fill; };
    const row_case rows[] = {{"Pump 1", "7", "", "F4B0A8"}, {"Pump 2", "", "FFE699", ""}, {"", "", "", ""}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cell_text(dump, 0, 1 + r, 0), rows[r].name);
        EXPECT_EQ(cell_text(dump, 0, 1 + r, 1), rows[r].level);
        EXPECT_EQ(cell_fill(dump, 0, 1 + r, 0), rows[r].name_fill);
        EXPECT_EQ(cell_fill(dump, 0, 1 + r, 1), rows[r].level_fill);
    }
    // The copies keep the paragraph mark's formatting: typed text is bold.
    const QJsonArray runs = dump_blocks(dump).at(1).toObject().value("rows").toArray().at(2).toArray().at(0)
                                .toObject().value("runs").toArray();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs.at(0).toObject().value("bold").toBool());
    EXPECT_EQ(dump_blocks(dump).at(2).toObject().value("text").toString(), "after");
}

TEST_F(docx_engine, rows_tables_and_paragraphs_go_and_tables_take_their_columns)
{
    // Lines: 0 "Title", 1 empty, 2–3 table A, 4 "between", 5–6 table B, 7 "end".
    docx_document doc;
    ASSERT_EQ(doc.open_bytes(make_docx(shapes_body())), 0);
    EXPECT_EQ(doc.delete_row(), docx_not_in_table) << "the title is no row";
    EXPECT_EQ(doc.delete_table(), docx_not_in_table);

    // A row goes: the cursor takes the same cell of the row that follows;
    // after a table's last row, the row before it.
    walk(doc, "S D2 R1");
    EXPECT_EQ(doc.delete_row(), 0);
    EXPECT_EQ(doc.line_count(), 7);
    EXPECT_EQ(doc.cursor().line, 2);
    EXPECT_EQ(doc.cursor().cell, 1);
    EXPECT_EQ(doc.line_text(), L"a10\ta11");
    // The table's only row: the table goes, the cursor to the line after.
    EXPECT_EQ(doc.delete_row(), 0);
    EXPECT_EQ(doc.line_count(), 6);
    EXPECT_EQ(doc.line_text(), L"between");
    EXPECT_EQ(doc.cursor().cell, -1);
    // A heading and its table, as a section of no findings goes.
    EXPECT_EQ(doc.delete_paragraph(), 0);
    EXPECT_EQ(doc.line_text(), L"b00\tb01");
    walk(doc, "D1");
    EXPECT_EQ(doc.delete_row(), 0);
    EXPECT_EQ(doc.line_text(), L"b00\tb01") << "after the last row, the one before";
    EXPECT_EQ(doc.delete_table(), 0);
    EXPECT_EQ(doc.line_text(), L"end");
    EXPECT_EQ(doc.delete_paragraph(), docx_no_more) << "the body ends with a paragraph";
    EXPECT_EQ(doc.line_count(), 3);

    // A one-cell table made into three columns: every row copies its
    // first cell, the grid and the table's width follow.
    docx_document columns;
    ASSERT_EQ(columns.open_bytes(make_docx(xml_paragraph("head") +
                                           xml_table({9000}, {{{"Label"}}, {{"", 1, "", "<w:b/>"}}}) +
                                           xml_paragraph("end"))),
              0);
    walk(columns, "S D1");
    EXPECT_EQ(columns.set_table_columns({}), docx_no_more);
    EXPECT_EQ(columns.set_table_columns({1000, 0}), docx_no_more);
    EXPECT_EQ(columns.set_table_columns({1500, 2500, 5000}), 0);
    EXPECT_EQ(columns.cursor().cell, 0);
    walk(columns, "R2");
    EXPECT_EQ(columns.type_text(L"Third"), 0);
    walk(columns, "D1 H R1");
    EXPECT_EQ(columns.type_text(L"bold"), 0);
    const QJsonObject dump = save_and_read(columns, "columns.docx");
    ASSERT_EQ(row_count(dump, 0), 2);
    EXPECT_EQ(rows_cells(dump, 0, 0), (QStringList{"Label", "Label", "Third"}));
    EXPECT_EQ(rows_cells(dump, 0, 1), (QStringList{"", "bold", ""}));
    EXPECT_TRUE(dump_blocks(dump).at(1).toObject().value("rows").toArray().at(1).toArray().at(1).toObject()
                    .value("runs").toArray().at(0).toObject().value("bold").toBool());
    QFile file(path("columns.docx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    docx_package package;
    std::string error;
    ASSERT_EQ(read_docx_package(file.readAll().toStdString(), package, error), 0);
    const std::string xml = find_docx_part(package, "word/document.xml")->bytes;
    EXPECT_NE(xml.find("<w:tblGrid><w:gridCol w:w=\"1500\"/><w:gridCol w:w=\"2500\"/><w:gridCol w:w=\"5000\"/>"),
              std::string::npos);
}

TEST_F(docx_engine, core_properties_and_a_header_picture_are_written_as_their_parts)
{
    // A document without core properties and without the r prefix: both
    // are added.
    docx_document doc;
    ASSERT_EQ(doc.open_bytes(make_docx(xml_paragraph("Report"))), 0);
    EXPECT_EQ(doc.set_core_properties(L"Report \u2014 Pump 7", L"J. M\u00fcller", "2025-02-03T04:05:06Z"), 0);
    EXPECT_EQ(doc.set_header_picture("not a png", 100, 50), docx_picture_format);
    ASSERT_TRUE(write_test_picture(path("logo.png"), 200, 100, "PNG"));
    QFile logo(path("logo.png"));
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    EXPECT_EQ(doc.set_header_picture(logo.readAll().toStdString(), 100, 50), 0);
    const QJsonObject dump = save_and_read(doc, "parts.docx");  // no fault: every part typed and related
    const QJsonObject core = dump.value("core").toObject();
    EXPECT_EQ(core.value("title").toString(), QString::fromUtf8("Report — Pump 7"));
    EXPECT_EQ(core.value("creator").toString(), QString::fromUtf8("J. Müller"));
    EXPECT_EQ(core.value("created").toString(), "2025-02-03T04:05:06Z");
    EXPECT_EQ(core.value("modified").toString(), "2025-02-03T04:05:06Z");
    const QJsonArray parts = dump.value("page_parts").toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts.at(0).toObject().value("kind").toString(), "header");
    const QJsonArray pictures = parts.at(0).toObject().value("pictures").toArray();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.at(0).toObject().value("cx").toInt(), 100 * 12700);
    EXPECT_EQ(pictures.at(0).toObject().value("cy").toInt(), 50 * 12700);
}
