// The detail window opened on a recording whose side files cannot be taken:
// a note.json nested 1,000 levels deep, a data_edit.json and a photo that
// are FIFOs. The window opens with the catalogue's record, and each refusal
// is in the log.
#include "core/text_convert.h"
#include "tests/ui/detail_fixture.h"
#include "ui/data_detail_widget.h"
#include "ui/mywidget.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <sys/stat.h>

TEST_F(detail_test, opens_without_the_side_files_it_cannot_take)
{
    recording_plan photo = detail_plan(1, 1);
    photo.data_type = 1;
    std::vector<data_info> records = add_data_set("set_h", {detail_plan(1, 0), photo});
    ASSERT_EQ(records.size(), 2u);
    const int index = records[0].dir_name == L"rec_01" ? 0 : 1;
    const std::wstring folder = records[std::size_t(index)].data_path;
    const std::string u8 = utf8_from_wide(folder);
    const QString qfolder = QString::fromStdWString(folder);
    ASSERT_TRUE(write_test_file(qfolder + "/note.json",
                                "{\"name\":\"Deep\",\"x\":" + QByteArray(999, '[') + QByteArray(999, ']') + "}"));
    for (const char* name : {"/data_edit.json", "/grab.jpg"}) {
        QFile::remove(qfolder + name);
        ASSERT_EQ(::mkfifo((u8 + name).c_str(), 0600), 0) << name;
    }

    data_detail_widget* window = open(records, index);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(child<QLineEdit>(window, "input_data_name")->text(), QStringLiteral("Recording 1"));
    EXPECT_EQ(log_count("read_data_note nested deeper than 64 levels " + u8 + "/note.json"), 1);
    EXPECT_EQ(log_count("read_data_edit not a regular file (FIFO) " + u8 + "/data_edit.json"), 1);
    EXPECT_EQ(log_count("data_detail_widget::show_record not a regular file (FIFO) " + u8 + "/grab.jpg"), 1);
    close(window);

    // The grid's photo loader refuses the same.
    mywidget picture;
    EXPECT_FALSE(picture.load_image(qfolder + "/grab.jpg"));
    EXPECT_FALSE(picture.load_image(QString::fromStdWString(home.wpath())));
    EXPECT_TRUE(picture.image().isNull());
    EXPECT_EQ(log_count("mywidget::load_image not a regular file (FIFO) " + u8 + "/grab.jpg"), 1);
}
