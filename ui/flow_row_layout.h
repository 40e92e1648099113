// A row of widgets that wraps onto further lines when the width does not
// hold them all, so a strip of many boxes never forces its window wider
// than the screen. Items keep their size hints and their order; each line
// is centred vertically, and the last item is kept at the right edge of its
// line (the search field of the toolbar). Its height follows the width
// (heightForWidth). GUI thread only.
#pragma once

#include <QLayout>
#include <QList>

class flow_row_layout : public QLayout {
public:
    explicit flow_row_layout(QWidget* parent, int spacing, int line_spacing);
    ~flow_row_layout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // Lines the last layout pass used (1 when everything fits in one).
    int line_count() const { return lines_; }

private:
    // Places the items in `rect` (or only measures, when `apply` is false)
    // and returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int spacing_;
    int line_spacing_;
    mutable int lines_ = 1;
};
