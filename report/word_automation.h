// The word-processor layer of the reports: open a document, move the typing
// cursor through its tables, type texts and insert pictures, save it under
// a new name. It drives our own .docx engine with Word's semantics, so no
// office suite is needed. A connection is used by the thread that opened
// it. Every failed operation writes one log line in the automation
// layer's words, naming the member called, its code and the engine's
// reason:
//     IDispatch::Invoke("MoveDown"=00000006) failed w/err 0xffffffe1: moved 1 of 5 lines: the document ends
// ("NULL IDispatch passed to AutoWrap" for a null connection), and the
// caller goes on with the next step; the connection counts the failures
// so that the caller can tell a filled report from a damaged one
// afterwards.
#pragma once

#include <string>
#include <vector>

struct word_connection;

// 1 when the automation target has Microsoft Word's cursor semantics (our
// engine always has), 0 for the compatible suite. 0 until word_probe()
// succeeds; read by the report to choose its cursor walk.
int word_msword_flag();

// Whether reports can be written: 0 when the four built-in templates open
// (the Word flag is then set to 1), otherwise the code of the first one
// that does not. Needs the resources linked into the program.
int word_probe();

// Opens `document` and saves it at once as `save_as` (Word's Open and
// SaveAs2), so that all later typing goes into the new file. Returns 0 with
// *connection set, or an error with *connection null.
int word_connection_open(word_connection** connection, unsigned char caller_flag,
                         const std::wstring& document, const std::wstring& save_as);
// Saves the document to its save path (Word's Save) and frees the
// connection. A null connection is ignored. Returns 0 or the save's error.
int word_connection_close(word_connection* connection);

// Operations that failed on the connection, pictures whose file is missing
// or unreadable not included (the report goes without them).
int word_connection_failures(const word_connection* connection);

// Cursor moves (Word: HomeKey wdStory / wdRow / wdLine, EndKey wdLine,
// MoveDown wdLine, MoveRight / MoveLeft wdCell or wdCharacter). Each
// returns 0 or the engine's code.
int word_home_story(word_connection* connection);
int word_home_row(word_connection* connection);
int word_home_line(word_connection* connection);
int word_end_line(word_connection* connection);
int word_move_down(word_connection* connection, int lines);
int word_move_right_cells(word_connection* connection, int cells);
int word_move_left_cells(word_connection* connection, int cells);
int word_move_right_chars(word_connection* connection, int chars);
int word_move_left_chars(word_connection* connection, int chars);

// TypeText in its three forms: a wide string, a wide string the call
// consumes, and a narrow string in the locale's character set (at most
// 2047 characters are taken, as through Word's 2048-character buffer).
int word_type_text(word_connection* connection, const wchar_t* text);
int word_type_text(word_connection* connection, std::wstring&& text);
int word_type_text_local(word_connection* connection, const char* text);

// Selection.InsertRowsBelow: empty copies of the cursor's table row.
int word_insert_rows_below(word_connection* connection, int rows);
// Selection.Cells.Shading.BackgroundPatternColor, as six hex digits.
int word_shade_cell(word_connection* connection, const std::string& fill);

// Selection.Paragraphs(1).Range.Text: the cursor's line as text (empty
// for a null connection).
std::wstring word_line_text(word_connection* connection);

// Selection.Rows.Delete, Tables(1).Delete and Paragraphs(1).Range.Delete:
// the cursor's row, table or body paragraph goes (see docx_document for
// where the cursor lands).
int word_delete_row(word_connection* connection);
int word_delete_table(word_connection* connection);
int word_delete_paragraph(word_connection* connection);
// The cursor's table with columns of these widths (twips), each row's
// first cell copied into them.
int word_set_table_columns(word_connection* connection, const std::vector<long>& widths);
// BuiltInDocumentProperties: title, author (when not empty), created and
// modified at `when_utc` (W3C date and time in UTC).
int word_set_properties(word_connection* connection, const std::wstring& title, const std::wstring& creator,
                        const std::string& when_utc);
// Sections(1).Headers(wdHeaderFooterPrimary): one PNG picture at
// width × height points.
int word_set_header_picture(word_connection* connection, const std::string& png, double width_pt,
                            double height_pt);

// InlineShapes.AddPicture at the cursor: at the picture's own size, or
// then given Width and Height in points.
int word_add_picture(word_connection* connection, const std::wstring& file);
int word_add_picture(word_connection* connection, const std::wstring& file, double width_pt, double height_pt);
