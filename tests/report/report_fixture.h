// Helpers of the report tests: small synthetic documents, the independent
// reader (python-docx through docx_dump.py) and its answers.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

// A body paragraph; `props` goes into its w:pPr (e.g. a w:rPr mark).
std::string xml_paragraph(const std::string& text, const std::string& props = std::string());

struct xml_cell {
    xml_cell(std::string text_, int span_ = 1, std::string run_props_ = std::string(),
             std::string mark_props_ = std::string())
        : text(std::move(text_)), span(span_), run_props(std::move(run_props_)), mark_props(std::move(mark_props_))
    {
    }
    std::string text;
    int span = 1;
    std::string run_props;  // w:rPr children of the text's run
    std::string mark_props; // w:rPr children of the paragraph mark
};
// A table with the given grid column widths (twips) and rows of cells.
std::string xml_table(const std::vector<int>& grid, const std::vector<std::vector<xml_cell>>& rows);

// A complete .docx around `body` (w:body content; a section with an A4
// page and 2 cm margins is added). `extra_root_attrs` go on w:document.
std::string make_docx(const std::string& body, const std::string& extra_root_attrs = std::string());

// The document as python-docx reads it (see docx_dump.py); an empty object
// when the reader fails (the failure goes to the test's output).
QJsonObject dump_docx(const QString& path);
// Text of cell `cell` (merged cells counted once) of row `row` of the
// `table`-th table, or "<missing>".
QString cell_text(const QJsonObject& dump, int table, int row, int cell);
QJsonArray cell_pictures(const QJsonObject& dump, int table, int row, int cell);
// The cell's background fill ("C6EFCE"), empty without shading.
QString cell_fill(const QJsonObject& dump, int table, int row, int cell);
int row_count(const QJsonObject& dump, int table);
// The texts of the cells of one row.
QStringList rows_cells(const QJsonObject& dump, int table, int row);
// Body paragraphs and tables in order: "p" or "table".
QJsonArray dump_blocks(const QJsonObject& dump);
// The index of the first table after the paragraph `heading` (among all
// tables), or -1 when there is no such table.
int table_after(const QJsonObject& dump, const QString& heading);
// The texts of the body's paragraphs, in order.
QStringList paragraph_texts(const QJsonObject& dump);
// Whether row `row` of table `table` is marked "cant_split" or
// "keep_next" (all its paragraphs keep with the next).
bool row_flag(const QJsonObject& dump, int table, int row, const char* flag);

// A CSV file as Python's csv module reads it (its UTF-8 mark dropped):
// the rows as arrays of texts.
QJsonArray read_csv(const QString& path);

// Writes a small picture (a gradient, so that JPEG keeps its size) in
// `format` ("JPEG" or "PNG").
bool write_test_picture(const QString& path, int width, int height, const char* format);
// A JPEG of `width` × `height` stored pixels with an EXIF orientation tag
// (6: turn 90° clockwise to show), as a camera writes a portrait.
bool write_turned_jpeg(const QString& path, int width, int height, quint16 orientation);
