#include "report/word_automation.h"

#include "core/log.h"
#include "core/text_convert.h"
#include "report/docx_document.h"
#include "report/docx_package.h"
#include "report/report_templates.h"

#include <atomic>
#include <memory>

struct word_connection {
    docx_document document;
    std::wstring save_path;
    unsigned char caller_flag = 0;
    unsigned char msword = 0;
    int failures = 0;
};

namespace {

std::atomic<int> g_msword{0};

// The engine's counterpart of a failed automation call: one line naming
// the member and its arguments, and the reason.
int checked(word_connection* c, const char* member, const std::string& args, int ret, bool counts = true)
{
    if (ret != 0) {
        log_printf("word_engine %s(%s) failed: %s", member, args.c_str(), c->document.last_error().c_str());
        if (counts)
            ++c->failures;
    }
    return ret;
}

bool present(word_connection* c, const char* member)
{
    if (!c) {
        log_printf("NULL connection passed to %s", member);
        return false;
    }
    return true;
}

int move(word_connection* c, const char* member, const char* unit, int count,
         int (docx_document::*op)(int, int*))
{
    if (!present(c, member))
        return 1;
    return checked(c, member, std::string(unit) + ", " + std::to_string(count), (c->document.*op)(count, nullptr));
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
            if (ret == 0 && document.line_count() == 0)
                ret = docx_missing_part;
            if (ret != 0) {
                log_printf("word_probe %s: %d %s", report_template_resource(leak, chinese), ret,
                           document.last_error().c_str());
                return ret;
            }
        }
    }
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
    std::unique_ptr<word_connection> c(new word_connection);
    c->caller_flag = caller_flag;
    c->msword = static_cast<unsigned char>(g_msword.load());
    c->save_path = save_as;
    int ret = c->document.open(document);
    if (ret != 0) {
        log_printf("word_connection_open Open(%s) failed: %s", utf8_from_wide(document).c_str(),
                   c->document.last_error().c_str());
        return ret;
    }
    ret = c->document.save(save_as);
    if (ret != 0) {
        log_printf("word_connection_open SaveAs2(%s) failed: %s", utf8_from_wide(save_as).c_str(),
                   c->document.last_error().c_str());
        return ret;
    }
    *connection = c.release();
    return 0;
}

int word_connection_close(word_connection* connection)
{
    if (!connection)
        return 0;
    std::unique_ptr<word_connection> c(connection);
    const int ret = c->document.save(c->save_path);
    if (ret != 0)
        log_printf("word_connection_close Save(%s) failed: %s", utf8_from_wide(c->save_path).c_str(),
                   c->document.last_error().c_str());
    return ret;
}

int word_connection_failures(const word_connection* connection)
{
    return connection ? connection->failures : 0;
}

unsigned char word_connection_caller_flag(const word_connection* connection)
{
    return connection ? connection->caller_flag : 0;
}

unsigned char word_connection_msword(const word_connection* connection)
{
    return connection ? connection->msword : 0;
}

int word_home_story(word_connection* c)
{
    return present(c, "HomeKey") ? checked(c, "HomeKey", "wdStory", c->document.home_story()) : 1;
}

int word_home_row(word_connection* c)
{
    return present(c, "HomeKey") ? checked(c, "HomeKey", "wdRow", c->document.home_row()) : 1;
}

int word_home_line(word_connection* c)
{
    return present(c, "HomeKey") ? checked(c, "HomeKey", "wdLine", c->document.home_line()) : 1;
}

int word_end_line(word_connection* c)
{
    return present(c, "EndKey") ? checked(c, "EndKey", "wdLine", c->document.end_line()) : 1;
}

int word_move_down(word_connection* c, int lines)
{
    return move(c, "MoveDown", "wdLine", lines, &docx_document::move_down);
}

int word_move_right_cells(word_connection* c, int cells)
{
    return move(c, "MoveRight", "wdCell", cells, &docx_document::move_right_cells);
}

int word_move_left_cells(word_connection* c, int cells)
{
    return move(c, "MoveLeft", "wdCell", cells, &docx_document::move_left_cells);
}

int word_move_right_chars(word_connection* c, int chars)
{
    return move(c, "MoveRight", "wdCharacter", chars, &docx_document::move_right_chars);
}

int word_move_left_chars(word_connection* c, int chars)
{
    return move(c, "MoveLeft", "wdCharacter", chars, &docx_document::move_left_chars);
}

int word_type_text(word_connection* c, const wchar_t* text)
{
    if (!present(c, "TypeText"))
        return 1;
    const std::wstring value = text ? text : L"";
    return checked(c, "TypeText", utf8_from_wide(value), c->document.type_text(value));
}

int word_type_text(word_connection* c, std::wstring&& text)
{
    const std::wstring value = std::move(text);
    return word_type_text(c, value.c_str());
}

int word_type_text_local(word_connection* c, const char* text)
{
    std::wstring value = wide_from_utf8(utf8_from_local(text ? text : ""));
    if (value.size() > 2047)
        value.resize(2047);
    return word_type_text(c, value.c_str());
}

int word_add_picture(word_connection* c, const std::wstring& file)
{
    return word_add_picture(c, file, 0, 0);
}

int word_add_picture(word_connection* c, const std::wstring& file, double width_pt, double height_pt)
{
    if (!present(c, "AddPicture"))
        return 1;
    const int ret = c->document.add_picture(file, width_pt, height_pt);
    const bool file_fault = ret == docx_picture_unreadable || ret == docx_picture_format;
    std::string args = utf8_from_wide(file);
    if (width_pt > 0 && height_pt > 0)
        args += ", " + std::to_string(width_pt) + " x " + std::to_string(height_pt) + " pt";
    return checked(c, "AddPicture", args, ret, !file_fault);
}
