/*
 * Exercises path, listing, copy, version, naming and text helpers, either on real files below a
 * temporary home or on tables of inputs. Calls such as shell_copy and list_files return 0 for
 * success and an errno value for failure, while results come back through reference arguments;
 * some tests preset such an argument to see whether the call writes it. Paths travel as wide
 * strings, but raw bytes are used where a name is not valid UTF-8. No test uses data left by
 * another, yet within a test the later steps build on files made by the earlier ones.
 */
#include "core/atomic_file.h"
#include "core/file_ops.h"
#include "core/name_rule.h"
#include "core/text_convert.h"
#include "core/version.h"
#include "tests/support/test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

TEST(file_ops, make_directories_creates_each_missing_level)
{
    test_home home;
    const std::wstring a = home.wpath() + L"/a";
    // Only the top folder is made here, so the call below has two missing levels to create, b and
    // then c.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdWString(a)));
    EXPECT_EQ(make_directories(a + L"/b/c"), 0);
    EXPECT_TRUE(is_directory(a + L"/b"));
    EXPECT_TRUE(is_directory(a + L"/b/c"));
    // A path that already exists in full counts as success, so callers need not test for it first.
    EXPECT_EQ(make_directories(a + L"/b/c"), 0);

    // A regular file in the place of a parent folder cannot be descended into, so the call has to
    // fail. Only a nonzero result is required, not a particular errno.
    ASSERT_TRUE(write_test_file(home.path() + "/file", "x"));
    EXPECT_NE(make_directories(home.wpath() + L"/file/sub"), 0);
}

TEST(file_ops, separators_and_split)
{
    struct norm_case { const wchar_t* in; const wchar_t* out; };
    // '\' is a character of a name on Linux, never a separator.
    const norm_case norms[] = {
        {L"/data//x///y/z", L"/data/x/y/z"},
        {L"/data/x\\..", L"/data/x\\.."},
        {L"\\\\server\\share", L"\\\\server\\share"},
        {L"a\\//\\b//", L"a\\/\\b/"},
        {L"plain", L"plain"},
        {L"", L""},
    };
    // A run of slashes becomes one, at the end of the path too: a\//\b// turns into a\/\b/. The
    // leading pair of backslashes in the server example stays, because only '/' is collapsed.
    for (const auto& c : norms)
        EXPECT_EQ(normalise_separators(c.in), c.out);

    // All trailing slashes go, not just one, but a path made of slashes alone keeps a single one
    // so that the root does not turn into an empty path.
    const norm_case trims[] = {
        {L"/data/x//", L"/data/x"},
        {L"x\\/", L"x\\"},
        {L"///", L"/"},
        {L"/", L"/"},
        {L"", L""},
    };
    for (const auto& c : trims)
        EXPECT_EQ(without_trailing_separator(c.in), c.out);

    struct split_case { const wchar_t* in; const wchar_t* folder; const wchar_t* name; };
    // A file directly below the root and a bare name both give an empty folder, so after the split
    // the two can no longer be told apart.
    const split_case splits[] = {
        {L"/home/u/TAqsViewer", L"/home/u", L"TAqsViewer"},
        {L"/top", L"", L"top"},
        {L"name", L"", L"name"},
    };
    for (const auto& c : splits) {
        std::wstring folder, name;
        split_path(c.in, folder, name);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
    }
    // join_path adds a slash only where the folder does not end in one already.
    EXPECT_EQ(join_path(L"/a", L"b"), L"/a/b");
    EXPECT_EQ(join_path(L"/a/", L"b"), L"/a/b");
}

TEST(file_ops, listings_are_sorted_and_keep_only_their_kind)
{
    test_home home;
    const QString root = home.path() + "/set";
    // The mixed case shows the sort order: names compare by character code, so C_dir comes before
    // a_dir. The dotted folder must be left out of the listing.
    for (const char* name : {"b_dir", "a_dir", ".hidden_dir", "C_dir"})
        QDir().mkpath(root + "/" + name);
    for (const char* name : {"z.dat", "m.dat", ".h.dat", "n.txt"})
        write_test_file(root + "/" + name, "x");
    // The link matches the *.dat pattern but its target does not exist, so list_files has to drop
    // it although the name fits.
    ASSERT_EQ(symlink((root + "/missing").toUtf8().constData(), (root + "/dangling.dat").toUtf8().constData()), 0);

    std::vector<std::wstring> folders;
    ASSERT_EQ(list_subfolders(root.toStdWString(), folders), 0);
    const std::wstring r = root.toStdWString();
    // Folders come back as full paths, whereas list_files below returns bare names; a caller that
    // needs a path must join the latter to the folder itself.
    EXPECT_EQ(folders, (std::vector<std::wstring>{r + L"/C_dir", r + L"/a_dir", r + L"/b_dir"}));

    std::vector<std::wstring> files;
    ASSERT_EQ(list_files(r + L"/*.dat", files), 0);
    EXPECT_EQ(files, (std::vector<std::wstring>{L"m.dat", L"z.dat"}));

    std::vector<std::wstring> none;
    EXPECT_EQ(list_subfolders(r + L"/nope", none), ENOENT);
}

TEST(file_ops, folder_entries_keep_raw_names_and_do_not_follow_links)
{
    test_home home;
    const std::string root = home.u8path() + "/set";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "/plain")));
    // The byte 0xff occurs in no valid UTF-8 text, so a QString could not carry this name; mkdir
    // takes the bytes as they are.
    ASSERT_EQ(mkdir((root + "/r\xff").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/x\\..").c_str(), 0755), 0);
    // One link points to the parent and one to the folder itself. A walk that followed them would
    // leave the tree or never end, which is why the listing has to report them as links.
    ASSERT_EQ(symlink("..", (root + "/up").c_str()), 0);
    ASSERT_EQ(symlink(".", (root + "/self").c_str()), 0);
    ASSERT_TRUE(write_test_file(QString::fromStdString(root + "/file"), "x"));

    using kind_list = std::vector<std::pair<std::string, folder_entry::kind_t>>;
    std::vector<folder_entry> entries;
    ASSERT_EQ(list_folder_entries(wide_from_utf8(root), entries), 0);
    kind_list seen;
    for (const folder_entry& e : entries)
        seen.emplace_back(e.name, e.kind);
    // The entries are sorted by name and keep the 0xff byte unchanged, so a caller can still open
    // or remove exactly that folder.
    EXPECT_EQ(seen, (kind_list{{"file", folder_entry::other},
                               {"plain", folder_entry::folder},
                               {"r\xff", folder_entry::folder},
                               {"self", folder_entry::link},
                               {"up", folder_entry::link},
                               {"x\\..", folder_entry::folder}}));

    // The links lead to folders but are none themselves.
    std::vector<std::wstring> folders;
    const std::wstring r = wide_from_utf8(root);
    ASSERT_EQ(list_subfolders(r, folders), 0);
    // In a wide path the undecodable byte has become U+FFFD. Encoded again, that character is the
    // three bytes ef bf bd, so this path no longer names the folder on disk; list_folder_entries
    // exists alongside for such names.
    EXPECT_EQ(folders, (std::vector<std::wstring>{r + L"/plain", r + L"/r\uFFFD", r + L"/x\\.."}));
    EXPECT_EQ(list_folder_entries(r + L"/nope", entries), ENOENT);
    // Qt's removal of the temporary folder skips names it cannot decode.
    EXPECT_EQ(rmdir((root + "/r\xff").c_str()), 0);
}

TEST(file_ops, shell_operations)
{
    test_home home;
    const QString root = home.path();
    write_test_file(root + "/src/one.txt", "1");
    write_test_file(root + "/src/sub/two.txt", "2");
    QDir().mkpath(root + "/dst");

    // The destination is an existing folder, so the file lands inside it under its own name.
    EXPECT_EQ(shell_copy((root + "/src/one.txt").toStdWString(), (root + "/dst").toStdWString()), 0);
    EXPECT_EQ(read_test_file(root + "/dst/one.txt"), "1");
    // Here the destination does not exist yet, so it becomes the copy itself: the result is
    // copy/sub/two.txt and not copy/src/sub/two.txt.
    EXPECT_EQ(shell_copy((root + "/src").toStdWString(), (root + "/copy").toStdWString()), 0);
    EXPECT_EQ(read_test_file(root + "/copy/sub/two.txt"), "2");

    // A rename onto an existing folder is refused rather than merged or replaced. The source must
    // survive the refusal, since the next line renames it again.
    EXPECT_EQ(shell_rename((root + "/copy").toStdWString(), (root + "/dst").toStdWString()), EEXIST);
    EXPECT_EQ(shell_rename((root + "/copy").toStdWString(), (root + "/moved").toStdWString()), 0);
    EXPECT_TRUE(QFile::exists(root + "/moved/sub/two.txt"));

    EXPECT_EQ(shell_delete((root + "/moved").toStdWString()), 0);
    EXPECT_FALSE(QFile::exists(root + "/moved"));
    // An empty path and one that comes down to the root are rejected as invalid arguments before
    // the question of existence arises; a well-formed path with nothing there gives ENOENT
    // instead.
    EXPECT_EQ(shell_delete(L""), EINVAL);
    EXPECT_EQ(shell_delete(L"//"), EINVAL);
    EXPECT_EQ(shell_delete((root + "/never").toStdWString()), ENOENT);
}

TEST(file_ops, sizes_and_times)
{
    test_home home;
    const QString path = home.path() + "/f.bin";
    write_test_file(path, QByteArray(1234, 'q'));
    EXPECT_EQ(stat_file_size(path.toStdString()), 1234);
    // A size cannot be negative, so a value below zero serves as the error signal and an empty
    // file stays distinguishable from a missing one.
    EXPECT_LT(stat_file_size("/no/such/file"), 0);

    // The odd start value shows whether the call writes its output. For a missing file it returns
    // 0 and leaves the value alone, so a caller must preset the argument to notice that no time
    // was found.
    double t = -5;
    EXPECT_EQ(file_write_time(L"/no/such/file", t), 0);
    EXPECT_EQ(t, -5);
    ASSERT_EQ(file_write_time(path.toStdWString(), t), 0);
    // The time is in seconds since the epoch; five seconds of tolerance cover the delay between
    // writing the file and reading the clock.
    EXPECT_NEAR(t, static_cast<double>(time(nullptr)), 5.0);
}

TEST(version, parse_version_table)
{
    struct version_case { const char* text; std::int64_t value; const char* match; };
    const version_case cases[] = {
        {"AQS_V1.2.3.4.dat", 1002003004, "1.2.3.4"},
        {"V1.2.3", -1, ""},
        {"10.0.0.55", 10000000055LL, "10.0.0.55"},
        {"x 1.0.0.54 and 2.0.0.0", 1000000054, "1.0.0.54"},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Preset to a value no row expects, so the -1 for text without a version must have been
        // written by the call.
        std::int64_t value = 7;
        std::string text;
        parse_version(c.text, value, &text);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(text, c.match);
    }
}

TEST(version, query_reads_the_embedded_marker)
{
    std::string version;
    char self[4096] = {};
    // readlink does not terminate its result. Reading one byte less than the zeroed buffer holds
    // keeps a terminator at the end.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The test program itself is the sample here: the version found in its own file must equal the
    // one it was built with.
    ASSERT_EQ(query_file_version(wide_from_utf8(self), version), 0);
    EXPECT_EQ(version, build_version_text());

    test_home home;
    // The text before the version is present but a zero byte follows at once. Without a version
    // after it the file counts as having none, with the same ENOENT as for a missing file.
    write_test_file(home.path() + "/plain.bin", QByteArray("no marker here TAQS_FILE_VERSION=") + QByteArray(1, '\0'));
    EXPECT_EQ(query_file_version((home.path() + "/plain.bin").toStdWString(), version), ENOENT);
    EXPECT_EQ(query_file_version(L"/no/such/exe", version), ENOENT);
}

TEST(file_ops, a_checked_replacement_happens_only_when_the_new_file_reads_back_as_meant)
{
    test_home home;
    const QString file = home.path() + "/side.json";
    struct check_case {
        bool passes;
        int result;
        const char* content_after;
    };
    const check_case cases[] = {{false, k_atomic_read_back_failed, "old"}, {true, 0, "new"}};
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.passes);
        // Each round starts from the old content, because the passing case replaces it.
        ASSERT_TRUE(write_test_file(file, "old"));
        std::string seen;
        // The callback decides whether the new file may take the place of the old one. When it
        // returns false the call reports k_atomic_read_back_failed and the old content stays.
        const int ret = write_file_atomically(file.toStdWString(), "new", [&](const std::string& written) {
            seen = written;
            return c.passes;
        });
        EXPECT_EQ(ret, c.result);
        EXPECT_EQ(seen, "new");  // the check gets the bytes read back from the new file
        EXPECT_EQ(read_test_file(file), QByteArray(c.content_after));
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"side.json"});  // no temporary left
    }
}

TEST(names, is_valid_name_table)
{
    struct name_case { const char* text; bool valid; };
    // An empty name passes here because this function looks only for forbidden characters;
    // check_data_name below is the one that reports emptiness. Bytes beyond ASCII are allowed.
    const name_case cases[] = {{"a-b_c", true}, {"", true}, {"a/b", false}, {"a?b", false},
                               {"a\\b", false}, {"c:", false}, {"*", false}, {"q\"", false},
                               {"<x>", false}, {"a|b", false}, {"\xE6\xB5\x8B\xE8\xAF\x95", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_valid_name(c.text), c.valid);
    }
}

TEST(names, a_typed_name_is_refused_when_empty_blank_or_illegal)
{
    struct typed_case { const char* text; name_fault fault; };
    // Text made only of blanks counts as empty, and that includes blanks outside ASCII. Blanks
    // around a real name are accepted, and a forbidden character is reported even after a leading
    // blank.
    const typed_case cases[] = {{"", name_fault::empty},
                                {"   ", name_fault::empty},
                                {"\t \xE3\x80\x80", name_fault::empty},  // tab and ideographic space
                                {" a ", name_fault::none},
                                {"Pump 3", name_fault::none},
                                {"\xE6\xB5\x8B", name_fault::none},
                                {"a/b", name_fault::illegal_character},
                                {" |", name_fault::illegal_character}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(check_data_name(c.text), c.fault);
    }
}

TEST(names, a_new_data_set_name_is_one_folder_name)
{
    struct folder_case { std::string text; name_fault fault; };
    // One dot and two dots mean the folder itself and its parent, so they cannot name a new
    // folder, while three dots are an ordinary name. The length limit is 255 bytes, not
    // characters. The row with a zero byte gives its length explicitly, as the literal would
    // otherwise end at that byte.
    const folder_case cases[] = {{"", name_fault::empty},
                                 {" ", name_fault::empty},
                                 {".", name_fault::illegal_character},
                                 {"..", name_fault::illegal_character},
                                 {"...", name_fault::none},
                                 {".hidden", name_fault::none},
                                 {"a\\b", name_fault::illegal_character},
                                 {"a/b", name_fault::illegal_character},
                                 {"line\nbreak", name_fault::illegal_character},
                                 {std::string("nul\0x", 5), name_fault::illegal_character},
                                 {"del\x7F", name_fault::illegal_character},
                                 {std::string(255, 'a'), name_fault::none},
                                 {std::string(256, 'a'), name_fault::illegal_character},
                                 // 85 three-byte characters are 255 bytes, 86 are 258
                                 {[] { std::string s; for (int i = 0; i < 85; ++i) s += "\xE6\xB5\x8B"; return s; }(),
                                  name_fault::none},
                                 {[] { std::string s; for (int i = 0; i < 86; ++i) s += "\xE6\xB5\x8B"; return s; }(),
                                  name_fault::illegal_character}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(check_new_data_set_name(c.text), c.fault);
    }
}

TEST(text, conversions_round_trip_and_survive_bad_bytes)
{
    const std::wstring wide = L"Gr\u00FC\u00DFe \u6D4B\u8BD5 \U0001F600";
    const std::string u8 = utf8_from_wide(wide);
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows, and e is one.
    EXPECT_EQ(u8, "Gr\xC3\xBC\xC3\x9F" "e \xE6\xB5\x8B\xE8\xAF\x95 \xF0\x9F\x98\x80");
    EXPECT_EQ(wide_from_utf8(u8), wide);
    // Each undecodable byte yields its own U+FFFD: one for the ff, and two for the character cut
    // short after e6 b5.
    EXPECT_EQ(wide_from_utf8("a\xFF" "b\xE6\xB5"), L"a\uFFFDb\uFFFD\uFFFD");
    EXPECT_EQ(local_from_utf8(u8), u8);
    EXPECT_EQ(utf8_from_local(u8), u8);
    EXPECT_TRUE(utf8_from_wide(L"").empty());
}

TEST(text, validity_and_escaping_of_names)
{
    struct name_case { std::string bytes; bool valid; const char* escaped; };
    // Validity and escaping are separate questions: a line feed or a C1 control is valid UTF-8 and
    // is escaped all the same. The backslash is written as \x5c, so an escape in the output cannot
    // be confused with the same characters in the input.
    const name_case cases[] = {
        {"plain", true, "plain"},
        {"", true, ""},
        {"r\xef\xbf\xbd", true, "r\xef\xbf\xbd"},  // U+FFFD itself is a character
        {"\xe6\xb5\x8b", true, "\xe6\xb5\x8b"},
        {"r\xff", false, "r\\xff"},
        {"caf\xe9", false, "caf\\xe9"},  // Latin-1
        {"\xe6\xb5", false, "\\xe6\\xb5"},  // cut short
        {"\xc0\xaf", false, "\\xc0\\xaf"},  // overlong '/'
        {"\xed\xa0\x80", false, "\\xed\\xa0\\x80"},  // surrogate
        {"\xf4\x90\x80\x80", false, "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
        {"a\\b\nc", true, "a\\x5cb\\nc"},  // shown unambiguously
        // What could forge a log line or steer a terminal.
        {"ok\r\n[270105 000000.000] forged\t", true, "ok\\r\\n[270105 000000.000] forged\\t"},
        {"\x1b[2J\x07\x7f", true, "\\x1b[2J\\x07\\x7f"},
        {"\xc2\x9b" "31m", true, "\\xc2\\x9b" "31m"},  // C1 CSI
        {"a\xe2\x80\xa8" "b", true, "a\\xe2\\x80\\xa8" "b"},  // line separator
        {std::string(1, '\0'), true, "\\x00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
        EXPECT_EQ(escaped_bytes(c.bytes), c.escaped);
    }
}

TEST(text, escaped_text_is_cut_after_512_bytes_with_its_length)
{
    const std::string a511(511, 'a');
    std::string line_feeds;  // 256 escaped line feeds fill the 512 bytes
    for (int i = 0; i < 256; ++i)
        line_feeds += "\\n";
    struct cut_case { const char* name; std::string bytes; std::string escaped; };
    // The limit applies to the escaped output, whereas the length in parentheses counts the input
    // bytes. With 511 letters and a line feed, the two-character escape would reach 513, so it is
    // left out whole and the note says 512 bytes.
    const cut_case cases[] = {
        {"512 bytes stay whole", a511 + "b", a511 + "b"},
        {"513 bytes are cut", a511 + "bc", a511 + "b\xe2\x80\xa6 (513 bytes)"},
        {"an escape that would pass 512 goes whole", a511 + "\n", a511 + "\xe2\x80\xa6 (512 bytes)"},
        {"an escape that ends at 512 stays", a511.substr(1) + "\n", a511.substr(1) + "\\n"},
        {"a character is not split", a511 + "\xe6\xb5\x8b", a511 + "\xe2\x80\xa6 (514 bytes)"},
        {"a megabyte of line feeds", std::string(1 << 20, '\n'), line_feeds + "\xe2\x80\xa6 (1048576 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(escaped_bytes(c.bytes), c.escaped);
    }
}
