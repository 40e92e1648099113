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
            if (c.alpha() > 0 && c != QColor(Qt::white))
                ++n;
        }
    return n;
}

} // namespace

TEST(resources, pictures_load_from_the_resource)
{
    struct picture_case { const char* path; QSize size; };
    const picture_case cases[] = {
        {":/TAqsViewer/Resources/close.png", {24, 24}},
        {":/TAqsViewer/Resources/close@2x.png", {48, 48}},
        {":/TAqsViewer/Resources/app_logo.png", {48, 48}},
        {":/TAqsViewer/Resources/app_logo@2x.png", {96, 96}},
        {":/TAqsViewer/Resources/msg_info.svg", {96, 96}},
        {":/TAqsViewer/Resources/msg_warn.svg", {96, 96}},
        {":/TAqsViewer/Resources/msg_question.svg", {96, 96}},
        {":/TAqsViewer/Resources/msg_critical.svg", {96, 96}},
    };
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("svg"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QImage image(QString::fromLatin1(c.path));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
        EXPECT_GT(coloured_pixels(image), 0);
    }
}

TEST(resources, message_box_icons_are_drawn_through_the_style_sheet)
{
    for (int icon = 0; icon < 4; ++icon) {
        SCOPED_TRACE(icon);
        t_aqs_msg_box box(nullptr, "Prompt", "text", icon, 1);
        box.show();
        QLabel* label = child<QLabel>(&box, "icon_label");
        const QImage drawn = label->grab().toImage();
        EXPECT_GT(coloured_pixels(drawn), 48 * 48 / 4);
    }
}

TEST(resources, translations_load_and_translate)
{
    QTranslator zh;
    ASSERT_TRUE(zh.load(":/TAqsViewer/taqsviewer_zh.qm"));
    EXPECT_EQ(zh.translate("t_aqs_msg_box", "Confirm"), QString::fromUtf8("确定"));
    EXPECT_EQ(zh.translate("t_aqs_msg_box", "Cancel"), QString::fromUtf8("取消"));
    QTranslator en;
    EXPECT_TRUE(en.load(":/TAqsViewer/taqsviewer_en.qm"));
}
