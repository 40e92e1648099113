/*
 * Carries out word-processor style commands on a docx_document held by a connection. word_probe
 * checks the built-in templates and sets the process-wide Word flag; word_connection_open loads a
 * document and saves it under its new path, the cursor, typing and table calls edit it in memory,
 * and word_connection_close saves again and frees it. Editing calls pass their code through
 * checked, which logs and counts a failure and returns the code, so a failed step does not end the
 * connection.
 */
#include "report/word_automation.h"

#include "core/log.h"
#include "core/text_convert.h"
#include "report/docx_document.h"
#include "report/docx_package.h"
#include "report/report_templates.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

// save_path is kept from the opening because closing writes there again. failures grows only in
// checked, so an error while opening or closing shows in the return code and not in the count.
struct word_connection {
    docx_document document;
    std::wstring save_path;
    unsigned char caller_flag = 0;
    unsigned char msword = 0;
    int failures = 0;
};

namespace {

// Shared by all threads, hence atomic. It goes from 0 to 1 and is not set back, even if a later
// probe fails.
std::atomic<int> g_msword{0};

// The members this layer calls, in a fixed order: a member's place here
// (from 1) stands in for the dispatch id that the failure line carries.
const char* const k_members[] = {"Open",    "SaveAs2",  "Save",     "HomeKey",  "EndKey",
                                 "MoveDown", "MoveRight", "MoveLeft", "TypeText", "AddPicture",
                                 "InsertRowsBelow", "Shading", "Delete", "Columns", "BuiltInDocumentProperties",
                                 "Headers"};

// "MoveDown" stands at index 5 and gives 6. Inserting or reordering names changes the ids in the
// log; a name not in the list gives 0.
unsigned long member_id(const char* member)
{
    for (std::size_t i = 0; i < std::size(k_members); ++i)
        if (std::strcmp(k_members[i], member) == 0)
            return i + 1;
    return 0;
}

// The failure line of an automation call: the member, its id and the
// code as a 32-bit value, then the engine's reason.
void log_failure(const char* member, int ret, const docx_document& document)
{
    // The step through 32 bits keeps a negative code at eight digits: -31 prints as 0xffffffe1,
    // also where unsigned long has 64 bits.
    log_printf("IDispatch::Invoke(\"%s\"=%08lx) failed w/err 0x%08lx: %s", member, member_id(member),
               static_cast<unsigned long>(static_cast<std::uint32_t>(ret)), document.last_error().c_str());
}

// Takes the code of an operation that has just run, so last_error still belongs to it when the
// line is written. With `counts` false the failure is logged and returned but not counted.
int checked(word_connection* c, const char* member, int ret, bool counts = true)
{
    if (ret != 0) {
        log_failure(member, ret, c->document);
        if (counts)
            ++c->failures;
    }
    return ret;
}

bool present(word_connection* c)
{
    if (!c) {
        log_line("NULL IDispatch passed to AutoWrap");
        return false;
    }
    return true;
}

// Lets the counted moves share one null test and one failure path. The engine's second argument is
// passed as null, so only the code comes back.
int move(word_connection* c, const char* member, int count, int (docx_document::*op)(int, int*))
{
    return present(c) ? checked(c, member, (c->document.*op)(count, nullptr)) : 1;
}

} // namespace

int word_msword_flag()
{
    return g_msword.load();
}

int word_probe()
{
    for (const bool leak : {false, true}) {
        for (const bool chinese : {false, true}) {
            std::string bytes;
            int ret = read_report_template(leak, chinese, bytes);
            docx_document document;
            if (ret == 0)
                ret = document.open_bytes(bytes);
            // A template that opens but has no line for the cursor is treated as a failure too,
            // under the missing-part code.
            if (ret == 0 && document.line_count() == 0)
                ret = docx_missing_part;
            if (ret != 0) {
                log_printf("word_probe %s: %d %s", report_template_resource(leak, chinese), ret,
                           document.last_error().c_str());
                return ret;
            }
        }
    }
    // Reached only after all four templates have passed; the first failure returns above and
    // leaves the flag as it was.
    g_msword.store(1);
    log_printf("msword:%d", g_msword.load());
    return 0;
}

int word_connection_open(word_connection** connection, unsigned char caller_flag, const std::wstring& document,
                         const std::wstring& save_as)
{
    if (!connection)
        return 1;
    *connection = nullptr;
    // Owned here until release, so both error returns below free the connection and leave the
    // caller's pointer null.
    std::unique_ptr<word_connection> c(new word_connection);
    c->caller_flag = caller_flag;
    c->msword = static_cast<unsigned char>(g_msword.load());
    c->save_path = save_as;
    int ret = c->document.open(document);
    if (ret != 0) {
        log_failure("Open", ret, c->document);
        return ret;
    }
    // Saving before any typing reports a path that cannot be written at once, and not after the
    // report has been filled.
    ret = c->document.save(save_as);
    if (ret != 0) {
        log_failure("SaveAs2", ret, c->document);
        return ret;
    }
    *connection = c.release();
    return 0;
}

int word_connection_close(word_connection* connection)
{
    if (!connection)
        return 0;
    // Takes ownership before saving, so the connection is freed even when the save fails. The
    // caller must not use the pointer again in either case.
    std::unique_ptr<word_connection> c(connection);
    const int ret = c->document.save(c->save_path);
    if (ret != 0)
        log_failure("Save", ret, c->document);
    return ret;
}

int word_connection_failures(const word_connection* connection)
{
    // A null connection gives 0, so a failed opening has to be recognised by its own return code.
    return connection ? connection->failures : 0;
}

int word_home_story(word_connection* c)
{
    // The null test comes first, so the document is not touched without a connection; the result
    // is then 1. The calls below follow the same pattern.
    return present(c) ? checked(c, "HomeKey", c->document.home_story()) : 1;
}

int word_home_row(word_connection* c)
{
    return present(c) ? checked(c, "HomeKey", c->document.home_row()) : 1;
}

int word_home_line(word_connection* c)
{
    return present(c) ? checked(c, "HomeKey", c->document.home_line()) : 1;
}

int word_end_line(word_connection* c)
{
    return present(c) ? checked(c, "EndKey", c->document.end_line()) : 1;
}

int word_move_down(word_connection* c, int lines)
{
    return move(c, "MoveDown", lines, &docx_document::move_down);
}

int word_move_right_cells(word_connection* c, int cells)
{
    return move(c, "MoveRight", cells, &docx_document::move_right_cells);
}

int word_move_left_cells(word_connection* c, int cells)
{
    return move(c, "MoveLeft", cells, &docx_document::move_left_cells);
}

int word_move_right_chars(word_connection* c, int chars)
{
    return move(c, "MoveRight", chars, &docx_document::move_right_chars);
}

int word_move_left_chars(word_connection* c, int chars)
{
    return move(c, "MoveLeft", chars, &docx_document::move_left_chars);
}

int word_type_text(word_connection* c, const wchar_t* text)
{
    if (!present(c))
        return 1;
    return checked(c, "TypeText", c->document.type_text(text ? text : L""));
}

int word_type_text(word_connection* c, std::wstring&& text)
{
    // The caller's string is moved from even when the connection is null. The text goes on as a C
    // string and so ends at its first null character.
    const std::wstring value = std::move(text);
    return word_type_text(c, value.c_str());
}

int word_type_text_local(word_connection* c, const char* text)
{
    std::wstring value = wide_from_utf8(utf8_from_local(text ? text : ""));
    // The limit applies after conversion, so it counts wide characters and not the bytes of the
    // local character set: 2100 characters are cut to 2047.
    if (value.size() > 2047)
        value.resize(2047);
    return word_type_text(c, value.c_str());
}

int word_insert_rows_below(word_connection* c, int rows)
{
    return present(c) ? checked(c, "InsertRowsBelow", c->document.insert_rows_below(rows)) : 1;
}

int word_shade_cell(word_connection* c, const std::string& fill)
{
    return present(c) ? checked(c, "Shading", c->document.shade_cell(fill)) : 1;
}

int word_add_picture(word_connection* c, const std::wstring& file)
{
    // A size of 0 by 0 stands for the picture's own size.
    return word_add_picture(c, file, 0, 0);
}

int word_add_picture(word_connection* c, const std::wstring& file, double width_pt, double height_pt)
{
    if (!present(c))
        return 1;
    const int ret = c->document.add_picture(file, width_pt, height_pt);
    // A missing or unreadable picture is logged and its code returned, but it does not mark the
    // report as damaged. Other failures of the insertion count.
    const bool file_fault = ret == docx_picture_unreadable || ret == docx_picture_format;
    return checked(c, "AddPicture", ret, !file_fault);
}

int word_delete_row(word_connection* c)
{
    return present(c) ? checked(c, "Delete", c->document.delete_row()) : 1;
}

int word_delete_table(word_connection* c)
{
    return present(c) ? checked(c, "Delete", c->document.delete_table()) : 1;
}

int word_delete_paragraph(word_connection* c)
{
    return present(c) ? checked(c, "Delete", c->document.delete_paragraph()) : 1;
}

int word_set_table_columns(word_connection* c, const std::vector<long>& widths)
{
    return present(c) ? checked(c, "Columns", c->document.set_table_columns(widths)) : 1;
}

int word_set_properties(word_connection* c, const std::wstring& title, const std::wstring& creator,
                        const std::string& when_utc)
{
    return present(c) ? checked(c, "BuiltInDocumentProperties",
                                c->document.set_core_properties(title, creator, when_utc))
                      : 1;
}

int word_set_header_picture(word_connection* c, const std::string& png, double width_pt, double height_pt)
{
    return present(c) ? checked(c, "Headers", c->document.set_header_picture(png, width_pt, height_pt)) : 1;
}

std::wstring word_line_text(word_connection* c)
{
    // Returns text and no code, so nothing is counted here. An empty result may mean a blank line
    // as well as a null connection; only the latter writes a log line.
    return present(c) ? c->document.line_text() : std::wstring();
}
