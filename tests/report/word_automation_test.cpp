// The word-processor layer when operations fail: each failure writes one
// log line in the automation layer's words, the failures that damage the
// report are counted, and the operations after it still work on the same
// document, read back with python-docx at the end.
#include "report/word_automation.h"

#include "core/log.h"
#include "report_fixture.h"
#include "tests/support/test_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The result of a row of operations: the first that failed, else 0.
int first_failure(std::initializer_list<int> results)
{
    // The braced list is evaluated in full, left to right, before this function runs. An operation
    // after a failed one is therefore still carried out, and only its result is ignored.
    for (const int r : results)
        if (r != 0)
            return r;
    return 0;
}

// Log lines written after byte `from`, without their time prefix.
std::vector<std::string> log_lines_after(const QString& log, int from)
{
    std::vector<std::string> out;
    // The file is read anew and cut at the byte size noted earlier. The newline at its end leaves
    // an empty last piece, which is skipped.
    for (const QByteArray& line : read_test_file(log).mid(from).split('\n')) {
        if (line.isEmpty())
            continue;
        // The prefix ends at the first "] ". A line without one is marked rather than dropped, so
        // that it fails the comparison and shows up in the message.
        const int end = line.indexOf("] ");
        out.push_back(line.startsWith('[') && end > 0 ? line.mid(end + 2).toStdString()
                                                      : "<no time prefix> " + line.toStdString());
    }
    return out;
}

} // namespace

TEST(word_automation, each_failed_operation_logs_one_line_and_the_next_still_works)
{
    test_home home;
    const QString h = home.path();
    const std::wstring w = home.wpath();
    const QString log = h + "/log.txt";
    ASSERT_EQ(log_open(log.toStdWString(), k_log_size_limit), 0);

    // Lines: 0 "Title", 1–2 a 2 × 2 table, 3 "end".
    const std::string body = xml_paragraph("Title") +
                             xml_table({3000, 3000}, {{{"a00"}, {"a01"}}, {{"a10"}, {"a11"}}}) + xml_paragraph("end");
    ASSERT_TRUE(write_test_file(h + "/in.docx", QByteArray::fromStdString(make_docx(body))));
    ASSERT_TRUE(write_test_picture(h + "/small.jpg", 64, 48, "JPEG"));
    ASSERT_TRUE(write_test_picture(h + "/small.png", 64, 48, "PNG"));
    ASSERT_TRUE(write_test_file(h + "/notes.jpg", "Hiss near flange, checked twice"));
    // Twenty bytes of a PNG hold the signature, the first chunk's length and type, and the width.
    // The cut falls just before the height, so the file starts like a PNG but gives no complete
    // size.
    ASSERT_TRUE(write_test_file(h + "/cut.png", read_test_file(h + "/small.png").left(20)));
    ASSERT_TRUE(QDir().mkpath(h + "/side"));

    word_connection* c = nullptr;
    ASSERT_EQ(word_connection_open(&c, 0, w + L"/in.docx", w + L"/out.docx"), 0);
    ASSERT_NE(c, nullptr);
    word_connection* gone = nullptr;  // the connection a failed open leaves
    word_connection* side = nullptr;

    // Each case runs fail, compares its code, its log line and the change in the failure count,
    // and then runs a follow-up on the report's connection to show that the document is still
    // usable.
    struct failure_case {
        const char* what;
        std::function<int()> fail;  // ends with the failing operation
        int code;
        const char* line;           // "%H" stands for the test's home folder
        int counted;                // failures added on the report's connection
        std::function<int()> then;  // must succeed on the report's connection
    };
    // The cases share one document and cursor, so their order matters: each starts where the one
    // before stopped. The hexadecimal number in a line is the code as 32 unsigned bits, for
    // example -30 as 0xffffffe2. Failed cursor moves on the report's connection add 1 to its
    // count; failed pictures, and failures on other connections, add 0. The lambdas capture by
    // reference and so see the connections as they are when called.
    const failure_case cases[] = {
        {"row start on a body line", [&] { return word_home_row(c); }, -30,
         "IDispatch::Invoke(\"HomeKey\"=00000004) failed w/err 0xffffffe2: the cursor is not in a table row", 1,
         [&] { return word_type_text(c, L"T:"); }},
        {"cells on a body line", [&] { return word_move_right_cells(c, 1); }, -30,
         "IDispatch::Invoke(\"MoveRight\"=00000007) failed w/err 0xffffffe2: the cursor is not in a table row", 1,
         [&] { return first_failure({word_end_line(c), word_type_text(c, L"!")}); }},
        {"cells past the table's last cell",
         [&] { return first_failure({word_home_story(c), word_move_down(c, 1), word_move_right_cells(c, 5)}); }, -31,
         "IDispatch::Invoke(\"MoveRight\"=00000007) failed w/err 0xffffffe1: moved 3 of 5 cells: the table ends", 1,
         [&] { return word_type_text(c, std::wstring(L"last cell")); }},
        {"lines past the document's end", [&] { return word_move_down(c, 5); }, -31,
         "IDispatch::Invoke(\"MoveDown\"=00000006) failed w/err 0xffffffe1: moved 1 of 5 lines: the document ends", 1,
         [&] { return first_failure({word_end_line(c), word_type_text_local(c, " ok")}); }},
        {"characters before the story's start",
         [&] { return first_failure({word_home_story(c), word_move_left_chars(c, 1)}); }, -31,
         "IDispatch::Invoke(\"MoveLeft\"=00000008) failed w/err 0xffffffe1: moved 0 of 1 characters: the document "
         "ends",
         1, [&] { return word_move_right_chars(c, 8); }},
        {"a missing picture", [&] { return word_add_picture(c, w + L"/missing.jpg"); }, -40,
         "IDispatch::Invoke(\"AddPicture\"=0000000a) failed w/err 0xffffffd8: cannot open the picture "
         "%H/missing.jpg: No such file or directory",
         0, [&] { return first_failure({word_home_story(c), word_move_down(c, 1), word_add_picture(c, w + L"/small.jpg")}); }},
        {"a text file named as a picture, sized", [&] { return word_add_picture(c, w + L"/notes.jpg", 380, 80); }, -41,
         "IDispatch::Invoke(\"AddPicture\"=0000000a) failed w/err 0xffffffd7: the picture %H/notes.jpg is neither a "
         "JPEG nor a PNG with a size",
         0, [&] { return first_failure({word_move_right_cells(c, 1), word_add_picture(c, w + L"/small.png", 380, 80)}); }},
        {"a picture cut inside its header", [&] { return word_add_picture(c, w + L"/cut.png"); }, -41,
         "IDispatch::Invoke(\"AddPicture\"=0000000a) failed w/err 0xffffffd7: the picture %H/cut.png is neither a "
         "JPEG nor a PNG with a size",
         0, [&] { return word_home_row(c); }},
        {"opening a missing document",
         [&] { return word_connection_open(&gone, 0, w + L"/missing.docx", w + L"/never.docx"); }, 2,
         "IDispatch::Invoke(\"Open\"=00000001) failed w/err 0x00000002: cannot open %H/missing.docx: No such file or "
         "directory",
         0, nullptr},
        {"moving on the failed connection", [&] { return word_move_down(gone, 1); }, 1,
         "NULL IDispatch passed to AutoWrap", 0, [&] { return word_move_down(c, 1); }},
        {"typing on the failed connection", [&] { return word_type_text(gone, L"lost"); }, 1,
         "NULL IDispatch passed to AutoWrap", 0, nullptr},
        {"a picture on the failed connection", [&] { return word_add_picture(gone, w + L"/small.jpg"); }, 1,
         "NULL IDispatch passed to AutoWrap", 0, nullptr},
        {"saving as into a missing folder",
         [&] { return word_connection_open(&side, 0, w + L"/in.docx", w + L"/no/such/out.docx"); }, 2,
         "IDispatch::Invoke(\"SaveAs2\"=00000002) failed w/err 0x00000002: cannot write %H/no/such/out.docx: No such "
         "file or directory",
         0, nullptr},
        {"saving at close when the folder went away",
         [&] {
             // Opening already writes the output file, so it needs the folder; removing the folder
             // afterwards makes the save at close fail instead. The result is then the code of the
             // close, as the opening gave 0.
             const int opened = word_connection_open(&side, 0, w + L"/in.docx", w + L"/side/out.docx");
             QDir(h + "/side").removeRecursively();
             return first_failure({opened, word_connection_close(side)});
         },
         2,
         "IDispatch::Invoke(\"Save\"=00000003) failed w/err 0x00000002: cannot write %H/side/out.docx: No such file "
         "or directory",
         0, nullptr},
    };
    for (const failure_case& f : cases) {
        SCOPED_TRACE(f.what);
        // The log and the count keep growing through the cases, so both are noted before each one
        // and compared as differences.
        const int log_size = int(read_test_file(log).size());
        const int failures = word_connection_failures(c);
        EXPECT_EQ(f.fail(), f.code);
        EXPECT_EQ(word_connection_failures(c) - failures, f.counted);
        // A case given nullptr has no follow-up; calling an empty std::function would throw.
        if (f.then) {
            EXPECT_EQ(f.then(), 0);
        }
        // Compared after the follow-up has run, so the single expected line also proves that the
        // follow-up logged nothing.
        EXPECT_EQ(log_lines_after(log, log_size),
                  std::vector<std::string>{QString(f.line).replace("%H", h).toStdString()});
    }
    // A failed open leaves the pointer null and creates no output. Asking a null connection for
    // its failures gives 0, and closing it succeeds.
    EXPECT_EQ(gone, nullptr);
    EXPECT_FALSE(QFile::exists(h + "/never.docx"));
    EXPECT_EQ(word_connection_failures(gone), 0);
    EXPECT_EQ(word_connection_close(gone), 0);

    // Noted again, because closing the report's connection successfully must not log a line.
    const int log_size = int(read_test_file(log).size());
    // One for each of the first five cases, the cursor moves that could not be completed.
    EXPECT_EQ(word_connection_failures(c), 5);
    // The close has to come before the file is read back, since it writes the edits to disk.
    EXPECT_EQ(word_connection_close(c), 0);
    EXPECT_TRUE(log_lines_after(log, log_size).empty());
    log_close();

    // Everything typed and inserted after a failure is in the saved file.
    const QJsonObject dump = dump_docx(h + "/out.docx");
    const QJsonArray blocks = dump_blocks(dump);
    ASSERT_EQ(blocks.size(), 3);
    // "T:" was typed at the start after the first failure and "!" at the end of the line after the
    // second. The result has 8 characters, the distance the later move to the right covers.
    EXPECT_EQ(blocks.at(0).toObject().value("text").toString(), "T:Title!");
    // The move of 5 lines stopped on this last line after one, and the text typed next went to its
    // end.
    EXPECT_EQ(blocks.at(2).toObject().value("text").toString(), "end ok");
    // The cursor came into this cell by a line move, so the picture was added beside its text.
    // Cells reached with word_move_right_cells have their text replaced, which is why the next
    // cell is empty and the last one holds only what was typed.
    EXPECT_EQ(cell_text(dump, 0, 0, 0), "a00");
    const QJsonArray jpeg = cell_pictures(dump, 0, 0, 0);
    ASSERT_EQ(jpeg.size(), 1);
    EXPECT_EQ(jpeg.at(0).toObject().value("content_type").toString(), "image/jpeg");
    EXPECT_EQ(cell_text(dump, 0, 0, 1), "");
    const QJsonArray png = cell_pictures(dump, 0, 0, 1);
    ASSERT_EQ(png.size(), 1);
    EXPECT_EQ(png.at(0).toObject().value("content_type").toString(), "image/png");
    // A point is 12700 of the file's length units, so 380 × 80 pt is 4826000 × 1016000. The
    // picture's own 64 × 48 pixels do not limit the requested shape.
    EXPECT_EQ(png.at(0).toObject().value("cx").toVariant().toLongLong(), 380 * 12700);
    EXPECT_EQ(png.at(0).toObject().value("cy").toVariant().toLongLong(), 80 * 12700);
    EXPECT_EQ(cell_text(dump, 0, 1, 0), "a10");
    EXPECT_EQ(cell_text(dump, 0, 1, 1), "last cell");
    // Only the two good pictures are there; the three that failed on this connection left no shape
    // behind.
    EXPECT_EQ(dump.value("inline_shapes").toInt(), 2);
}
