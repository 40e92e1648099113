/*
 * Breaks the items into lines by their size hints and places them. arrange() does the work for
 * both purposes: heightForWidth() calls it to measure only, setGeometry() to move the items, so
 * the promised height and the real layout follow the same rules. Empty items, such as hidden
 * widgets, take no room and no spacing. The layout owns its items until takeAt() hands them out.
 */
#include "ui/flow_row_layout.h"

#include <QWidget>

#include <algorithm>
#include <vector>

flow_row_layout::flow_row_layout(QWidget* parent, int spacing, int line_spacing)
    : QLayout(parent)
    , spacing_(spacing)
    , line_spacing_(line_spacing)
{
}

flow_row_layout::~flow_row_layout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void flow_row_layout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int flow_row_layout::count() const
{
    return items_.size();
}

QLayoutItem* flow_row_layout::itemAt(int index) const
{
    // value() gives null for an index out of range, which Qt relies on when it walks a layout's
    // items.
    return items_.value(index);
}

QLayoutItem* flow_row_layout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations flow_row_layout::expandingDirections() const
{
    return {};
}

bool flow_row_layout::hasHeightForWidth() const
{
    return true;
}

int flow_row_layout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize flow_row_layout::minimumSize() const
{
    // The widest single item: anything narrower wraps.
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize flow_row_layout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (shown++ > 0 ? spacing_ : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void flow_row_layout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int flow_row_layout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct line {
        std::vector<QLayoutItem*> items;
        int height = 0;
    };
    std::vector<line> lines(1);
    int x = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const int advance = lines.back().items.empty() ? hint.width() : spacing_ + hint.width();
        // An item never wraps from an empty line, however wide it is. In 100 px with spacing 10,
        // widths 40, 40 and 30 reach 40, 90 and 130, so the third starts a new line at 30.
        if (!lines.back().items.empty() && x + advance > area.width()) {
            lines.emplace_back();
            x = hint.width();
        } else {
            x += advance;
        }
        lines.back().items.push_back(item);
        lines.back().height = std::max(lines.back().height, hint.height());
    }

    int y = area.y();
    QLayoutItem* last = nullptr;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty())
            last = item;
    for (const line& l : lines) {
        int lx = area.x();
        for (QLayoutItem* item : l.items) {
            const QSize hint = item->sizeHint();
            const int w = std::min(hint.width(), area.width());
            // The last visible item is pushed right, but never over its neighbour. right() is x +
            // width - 1, hence the + 1: in an area 100 px wide from 0, a width of 30 starts at 70.
            int ix = lx;
            if (item == last)
                ix = std::max(lx, area.right() + 1 - w);
            if (apply)
                item->setGeometry(QRect(ix, y + (l.height - hint.height()) / 2, w, hint.height()));
            lx += w + spacing_;
        }
        y += l.height + line_spacing_;
    }
    lines_ = static_cast<int>(lines.size());
    const QMargins m = contentsMargins();
    // The loop adds a line spacing after the last line as well, which is taken off again.
    return y - line_spacing_ - area.y() + m.top() + m.bottom();
}
