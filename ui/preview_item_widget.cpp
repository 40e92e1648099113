/*
 * Builds one cell of the preview grid and turns mouse actions on it into playback, a context menu
 * or a detail window. The constructor copies the record and fills the cell from it, with the
 * picture either decoded at once or left to a later set_picture(). Events of the picture and the
 * play mark pass through eventFilter(), which keeps the mark centred and forwards what concerns
 * the whole item. Changes reported by the detail window are emitted again as the item's own
 * signals, so a listener needs to know the item alone.
 */
#include "ui/preview_item_widget.h"

#include "core/file_ops.h"
#include "core/log.h"
#include "core/text_convert.h"
#include "tasks/audio_player.h"
#include "ui/data_detail_widget.h"
#include "ui/folder_chooser.h"
#include "ui/mywidget.h"
#include "ui/preview_picture.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int k_play_mark_size = 50;

// "2023-05-06 07:08:09.123" reads "2023/05/06 07:08:09".
QString preview_time_text(const std::string& time)
{
    if (time.empty())
        return {};
    // The last four characters are dropped whatever they are, so the time must end in a fraction
    // such as ".123": 23 characters become 19. A text of four characters or fewer gives an empty
    // result. The length checks below keep the two replacements inside a shortened text.
    std::string text = time.size() > 4 ? time.substr(0, time.size() - 4) : std::string();
    if (text.size() > 4)
        text[4] = '/';
    if (text.size() > 7)
        text[7] = '/';
    return QString::fromStdString(text);
}

// The desktop's font, made smaller where a whole time text would not fit
// the item's width (wide fonts at 10 pt and more cut off the seconds).
// Worked out once per font, not once per item.
QFont time_font(const QFont& base)
{
    // Remembers one font and its result; a different base font replaces both. The statics have no
    // lock, so calls must stay on the GUI thread.
    static QFont last_base;
    static QFont last_result;
    static bool known = false;
    if (known && base == last_base)
        return last_result;
    QFont font = base;
    static const QString widest = QStringLiteral("0000/00/00 00:00:00");
    // QFontInfo gives the size really used in pixels, whereas QFont::pixelSize() is -1 for a font
    // set in points.
    int pixels = QFontInfo(font).pixelSize();
    constexpr int k_smallest = 8;
    // The first test measures the font as it came, so one that fits is returned unchanged.
    // Otherwise it shrinks a pixel at a time and stops at 8 pixels even if the text is still too
    // wide.
    while (pixels > k_smallest && QFontMetrics(font).horizontalAdvance(widest) > k_preview_picture_width) {
        --pixels;
        font.setPixelSize(pixels);
    }
    last_base = base;
    last_result = font;
    known = true;
    return font;
}

// One pixel stretched over the picture while it is decoded elsewhere.
const QImage& placeholder_picture()
{
    static const QImage image = [] {
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(QColor(0xE6, 0xE6, 0xE6));
        return one;
    }();
    return image;
}

// Scaled on the first call and kept for all items, so `size` has an effect only then; callers must
// agree on one size.
const QPixmap& play_mark_pixmap(int size)
{
    static const QPixmap pixmap = QPixmap(QStringLiteral(":/TAqsViewer/Resources/preview_play.png"))
                                      .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pixmap;
}

// Width over height assumed for an item whose picture is still awaited; set_picture() replaces it
// with the real ratio.
constexpr double k_awaited_aspect = 4.0 / 3.0;

} // namespace

// Decoded for the item's width on the densest screen, so a picture is never
// enlarged and a camera photo is never decoded at full size.
int preview_picture_decode_width()
{
    // Rounded up so the picture is not a fraction of a pixel short: a ratio of 1.5 gives 180, and
    // 1.33 gives 159.6 and so 160. Ratios below 1, or no application object, give 120.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return static_cast<int>(std::ceil(k_preview_picture_width * std::max<qreal>(1.0, ratio)));
}

preview_item_widget::preview_item_widget(QWidget* parent, std::vector<data_info>* records, int index,
                                         data_detail_func_obj* detail, bool picture_later)
    : QWidget(parent)
    , records_(records)
    , index_(index)
    , detail_(detail)
{
    // The copy serves the cell's texts, picture and playback, while the detail window works on the
    // vector through index_. With a bad index the item is still built, from a default record.
    if (records_ && index_ >= 0 && static_cast<std::size_t>(index_) < records_->size())
        record_ = (*records_)[static_cast<std::size_t>(index_)];
    else
        log_printf("preview_item_widget index:%d out of range", index_);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    picture_ = new mywidget(this, mywidget::stretch);
    picture_->setObjectName(QStringLiteral("preview_picture"));
    // The layout sets the picture's geometry later; watching its events is how the play mark
    // learns where to go.
    picture_->installEventFilter(this);
    picture_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);

    name_box_ = new QCheckBox(this);
    name_box_->setObjectName(QStringLiteral("preview_name_box"));
    time_label_ = new QLabel(this);
    time_label_->setObjectName(QStringLiteral("preview_time_label"));
    // Over the grid's base colour a label draws in the Text role.
    QPalette grey = time_label_->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    grey.setColor(QPalette::Text, Qt::gray);
    time_label_->setPalette(grey);
    time_label_->setFont(time_font(time_label_->font()));
    time_label_->setText(preview_time_text(record_.time));

    // With picture_later the constructor returns without reading any picture file, and the creator
    // must hand the result to set_picture(). Otherwise decoding happens here and holds up the GUI
    // thread until it is done.
    if (picture_later) {
        picture_pending_ = true;
        picture_->set_image(placeholder_picture());
        aspect_ratio_ = k_awaited_aspect;
    } else {
        set_picture(decode_preview_picture(record_, preview_picture_decode_width()));
    }

    const QString name = QString::fromStdWString(record_.data_name);
    name_box_->setText(name);
    name_box_->setToolTip(name);

    layout->addWidget(picture_);
    layout->addWidget(name_box_);
    layout->addWidget(time_label_);

    // The mark is left out of the layout so it can lie over the picture. For other data types
    // play_mark_ stays null, which the methods below test for.
    if (record_.data_type == 0) {
        play_mark_ = new QLabel(this);
        play_mark_->setObjectName(QStringLiteral("play_mark"));
        play_mark_->setFixedSize(k_play_mark_size, k_play_mark_size);
        play_mark_->setPixmap(play_mark_pixmap(k_play_mark_size));
        // A click on the mark plays or stops; the context menu and double
        // clicks go to the item.
        play_mark_->setCursor(Qt::PointingHandCursor);
        play_mark_->setToolTip(tr("Listen"));
        play_mark_->installEventFilter(this);
        play_mark_->raise();
    }
}

void preview_item_widget::set_picture(const preview_picture& picture)
{
    picture_pending_ = false;
    picture_->set_image(picture.image);
    // Taken from the stored size, because the decoded height is rounded. A 1920x1080 picture
    // decoded at width 120 becomes 120x68, which would give 1.765 instead of 1.778.
    aspect_ratio_ = !picture.image.isNull() && picture.source.height() > 0
                        ? double(picture.source.width()) / picture.source.height()
                        : 1.0;
}

QMenu* preview_item_widget::context_menu()
{
    // Built at the first request and reused, so items that are never right-clicked carry no menu.
    // The item owns it as its parent.
    if (!menu_) {
        menu_ = new QMenu(this);
        QAction* open_folder_action = menu_->addAction(tr("Open folder location"));
        open_folder_action->setObjectName(QStringLiteral("explorer_action"));
        connect(open_folder_action, &QAction::triggered, this,
                &preview_item_widget::exporer_folder_action_triggered);
        QAction* export_action = menu_->addAction(tr("Export sound of the checked recordings"));
        export_action->setObjectName(QStringLiteral("export_sound_action"));
        connect(export_action, &QAction::triggered, this, &preview_item_widget::export_sound_requested);
    }
    return menu_;
}

void preview_item_widget::place_play_mark()
{
    if (!play_mark_)
        return;
    // Picture and mark are both children of the item, so their coordinates agree. A 120x90 picture
    // at (0, 0) puts the 50 pixel mark at (35, 20).
    const QRect area = picture_->geometry();
    play_mark_->move(area.x() + area.width() / 2 - k_play_mark_size / 2,
                     area.y() + area.height() / 2 - k_play_mark_size / 2);
}

bool preview_item_widget::eventFilter(QObject* watched, QEvent* event)
{
    // The widget's geometry is already the new one when these events arrive. The event is not
    // consumed, so the picture still handles it.
    if (watched == picture_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place_play_mark();
    // Acts on release inside the mark, so dragging off it before letting go cancels the click.
    if (watched == play_mark_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        play_mark_->rect().contains(static_cast<QMouseEvent*>(event)->pos())) {
        toggle_playback();
        return true;
    }
    // The positions in the forwarded event are still relative to the mark. That does no harm as
    // the item's handlers read just the button and the global position; a handler using pos()
    // would need it mapped first.
    if (watched == play_mark_ && (event->type() == QEvent::ContextMenu || event->type() == QEvent::MouseButtonDblClick)) {
        QCoreApplication::sendEvent(this, event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void preview_item_widget::contextMenuEvent(QContextMenuEvent* event)
{
    context_menu()->popup(event->globalPos());
    event->accept();
}

void preview_item_widget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The range is tested again because the vector belongs to the window and may have changed size
    // since construction.
    if (event->button() != Qt::LeftButton || !detail_ || !records_ || index_ < 0 ||
        static_cast<std::size_t>(index_) >= records_->size()) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    open_detail();
}

void preview_item_widget::open_detail()
{
    if (!detail_ || !records_ || index_ < 0 || static_cast<std::size_t>(index_) >= records_->size())
        return;
    // The detail window has its own player; one sound at a time.
    if (play_mark_)
        grid_player()->stop();
    data_detail_widget* window = open_data_detail_window(this, records_, index_, detail_);
    connect(window, &data_detail_widget::data_name_change, this, &preview_item_widget::data_detail_data_name_change);
    connect(window, &data_detail_widget::data_time_change, this, &preview_item_widget::data_detail_data_time_change);
    connect(window, &data_detail_widget::select_filter_state_changed, this,
            &preview_item_widget::data_detail_select_filter_state_changed);
}

void preview_item_widget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass with its own paintEvent must draw this primitive itself, or a style
    // sheet's background and border would not appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Neither record_ nor the name box is touched here; whoever receives the signal updates the shown
// text.
void preview_item_widget::data_detail_data_name_change(int index, std::wstring name)
{
    emit data_name_change(index, name);
}

void preview_item_widget::data_detail_data_time_change(int index, std::string time)
{
    emit data_time_change(index, time);
}

void preview_item_widget::data_detail_select_filter_state_changed()
{
    emit select_filter_state_changed();
}

void preview_item_widget::exporer_folder_action_triggered(bool)
{
    log_printf("preview_item_widget::exporer_folder_action_triggered %s", utf8_from_wide(record_.data_path).c_str());
    show_folder(window(), normalise_separators(record_.data_path));
}
