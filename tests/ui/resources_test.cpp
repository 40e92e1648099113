/*
 * Checks that the pictures, message-box icons and translations built into the program can be
 * loaded from their ":/" paths and hold usable content. Pictures are tested for exact size and for
 * having something drawn on them, with coloured_pixels() telling a drawn picture from a blank one.
 * The icons are tested again as a shown message box paints them, which also covers the style
 * sheet.
 */
#include "tests/ui/ui_test_support.h"
#include "ui/t_aqs_msg_box.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QTranslator>

namespace {

// Counts pixels that are neither transparent nor the white background.
int coloured_pixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison includes alpha, so half-transparent white counts as coloured, as does
            // any shade slightly off white.
            if (c.alpha() > 0 && c != QColor(Qt::white))
                ++n;
        }
    return n;
}

} // namespace

TEST(resources, pictures_load_from_the_resource)
{
    // Widgets stretch or centre these pictures in boxes of a fixed size, so a
    // picture drawn at another size would show blurred or misplaced.
    struct picture_case { const char* name; QSize size; };
    // Sizes are those of the plain file; the @2x file of the same name must be exactly twice as
    // large, so battery0 is 48x24 and battery0@2x is 96x48.
    const picture_case rendered[] = {
        {"close", {24, 24}},
        {"app_logo", {48, 48}},
        {"navigation_bar_logo", {40, 40}},
        {"setting", {24, 24}},
        {"maximize", {24, 24}},
        {"folder", {36, 36}},
        {"dataset", {24, 24}},
        {"path_explorer", {32, 32}},
        {"search", {20, 20}},
        {"up0", {16, 16}},
        {"down0", {16, 16}},
        {"device_box_down_arrow", {18, 18}},
        {"test_purpose_up", {16, 16}},
        {"left_page2", {32, 32}},
        {"right_page2", {32, 32}},
        {"preview_play", {50, 50}},
        {"preview_list_background", {320, 220}},
        {"import_success", {96, 96}},
        {"battery0", {48, 24}},
        {"battery1", {48, 24}},
        {"battery2", {48, 24}},
        {"battery3", {48, 24}},
        {"battery4", {48, 24}},
    };
    for (const auto& c : rendered) {
        for (const int scale : {1, 2}) {
            const QString path = QStringLiteral(":/TAqsViewer/Resources/%1%2.png")
                                     .arg(QLatin1String(c.name), scale == 2 ? QStringLiteral("@2x") : QString());
            SCOPED_TRACE(path.toStdString());
            const QImage image(path);
            // A missing picture ends the whole test here, so the pictures after it in the table
            // are not reached.
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), c.size * scale);
            // Catches a file of the right size with nothing drawn on it.
            EXPECT_GT(coloured_pixels(image), 0);
        }
    }

    const char* svg[] = {"msg_info", "msg_warn", "msg_question", "msg_critical"};
    // SVG support comes from an image plugin. Checking it first tells a missing plugin apart from
    // a missing picture.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("svg"));
    for (const char* name : svg) {
        SCOPED_TRACE(name);
        const QImage image(QStringLiteral(":/TAqsViewer/Resources/%1.svg").arg(QLatin1String(name)));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(96, 96));
        EXPECT_GT(coloured_pixels(image), 0);
    }
}

TEST(resources, message_box_icons_are_drawn_through_the_style_sheet)
{
    // The four icon numbers in turn, each in a box with one button.
    for (int icon = 0; icon < 4; ++icon) {
        SCOPED_TRACE(icon);
        t_aqs_msg_box box(nullptr, "Prompt", "text", icon, 1);
        box.show();
        QLabel* label = child<QLabel>(&box, "icon_label");
        // Grabbing the label paints it with its style sheet applied, so a wrong picture path in
        // the sheet leaves it without an icon.
        const QImage drawn = label->grab().toImage();
        // 48 * 48 / 4 is 576 pixels, enough to rule out a stray edge or a few dots passing for an
        // icon.
        EXPECT_GT(coloured_pixels(drawn), 48 * 48 / 4);
    }
}

TEST(resources, translations_load_and_translate)
{
    // The translators are asked directly and never installed, so the language of other tests is
    // not affected.
    QTranslator zh;
    ASSERT_TRUE(zh.load(":/TAqsViewer/taqsviewer_zh.qm"));
    // Lookup goes by context and source text together; changing either in the program without
    // updating the translation makes this fail.
    EXPECT_EQ(zh.translate("t_aqs_msg_box", "Confirm"), QString::fromUtf8("确定"));
    EXPECT_EQ(zh.translate("t_aqs_msg_box", "Cancel"), QString::fromUtf8("取消"));
    QTranslator en;
    // Only loading is checked for English.
    EXPECT_TRUE(en.load(":/TAqsViewer/taqsviewer_en.qm"));
}
