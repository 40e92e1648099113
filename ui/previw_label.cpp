/*
 * Shows a large picture with a strip of thumbnails and two paging buttons along its lower edge.
 * The owner supplies the pictures through set_image() and set_thumbnail(); the widget loads
 * nothing itself. A press on a thumbnail or a click on a button leaves as move_frame_offset(), and
 * the owner decides what the offset leads to. The strip lies outside any layout, so place_strip()
 * has to position it after a resize and whenever it is shown.
 */
#include "ui/previw_label.h"

#include "ui/mywidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr double k_strip_share = 0.2;
constexpr int k_thumbnail_height = 54;
constexpr int k_button_width = 40;
constexpr int k_frame_step = 6;

QPushButton* page_button(QWidget* parent, const char* picture, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedWidth(k_button_width);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{image: url(:/TAqsViewer/Resources/%1);"
                                         "background-color:transparent}")
                              .arg(QLatin1String(picture)));
    return button;
}

} // namespace

previw_label::previw_label(QWidget* parent) : QWidget(parent)
{
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("thumbnail_strip"));
    strip_->setAttribute(Qt::WA_StyledBackground, true);
    strip_->setStyleSheet(QStringLiteral("background:rgba(91,91,91,0.5)"));
    auto* row = new QHBoxLayout(strip_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    left_ = page_button(strip_, "left_page2.png", "left_page_btn");
    right_ = page_button(strip_, "right_page2.png", "right_page_btn");
    row->addWidget(left_);
    for (int i = 0; i < k_thumbnails; ++i) {
        auto* thumb = new mywidget(strip_, mywidget::stretch);
        thumb->setObjectName(QStringLiteral("thumbnail_%1").arg(i));
        thumb->setFixedHeight(k_thumbnail_height);
        // With this attribute off, Qt paints the strip beneath first, so it shows wherever the
        // thumbnail draws nothing.
        thumb->setAttribute(Qt::WA_OpaquePaintEvent, false);
        thumb->setCursor(Qt::PointingHandCursor);
        thumb->installEventFilter(this);
        thumbnails_[i] = thumb;
        // Equal stretch shares the width left by the two 40 pixel buttons evenly among the
        // thumbnails.
        row->addWidget(thumb, 1);
    }
    row->addWidget(right_);
    connect(left_, &QPushButton::clicked, this, &previw_label::left_right_data_btn_clicked);
    connect(right_, &QPushButton::clicked, this, &previw_label::left_right_data_btn_clicked);
}

void previw_label::set_image(const QImage& image)
{
    image_ = image;
    update();
}

void previw_label::set_thumbnail(int index, const QImage& image)
{
    if (index >= 0 && index < k_thumbnails)
        thumbnails_[index]->set_image(image);
}

const QImage& previw_label::thumbnail(int index) const
{
    // The method returns a reference, so an index out of range needs an empty image that outlives
    // the call.
    static const QImage none;
    return index >= 0 && index < k_thumbnails ? thumbnails_[index]->image() : none;
}

void previw_label::clear_pictures()
{
    image_ = QImage();
    for (mywidget* thumb : thumbnails_)
        thumb->set_image(QImage());
    update();
}

void previw_label::set_strip_visible(bool on)
{
    // Set before place_strip(), which does nothing while the flag is false. Resizes during that
    // time leave the strip's geometry stale, hence the placing when it is shown again.
    strip_visible_ = on;
    strip_->setVisible(on);
    place_strip();
}

void previw_label::left_right_data_btn_clicked()
{
    // sender() is set only during a signal's delivery; a direct call would count as the right
    // button and emit +6.
    emit move_frame_offset(sender() == left_ ? -k_frame_step : k_frame_step);
}

void previw_label::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Stretched to the whole widget without keeping the picture's proportions.
    painter.drawImage(rect(), image_);
}

void previw_label::resizeEvent(QResizeEvent* event)
{
    place_strip();
    QWidget::resizeEvent(event);
}

bool previw_label::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The thumbnail's position is itself the offset: the first emits 0, the third 2. Any mouse
        // button counts, and returning true keeps the press from the thumbnail.
        for (int i = 0; i < k_thumbnails; ++i) {
            if (watched == thumbnails_[i]) {
                emit move_frame_offset(i);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void previw_label::place_strip()
{
    if (!strip_visible_)
        return;
    // A fifth of the height, but never less than a thumbnail's fixed 54: a height of 400 gives 80,
    // while 200 would give 40 and is raised to 54.
    const int h = std::max(k_thumbnail_height, int(height() * k_strip_share));
    strip_->setGeometry(0, height() - h, width(), h);
    strip_->raise();
}
