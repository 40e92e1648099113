// A line edit that, while it has no focus, shows a text too long for it cut
// with "…" at the end and the whole text as its tooltip; with focus it edits
// the whole text as any line edit does. text() is always the whole text.
// GUI thread only.
#pragma once

#include <QLineEdit>

class elided_line_edit : public QLineEdit {
    Q_OBJECT
public:
    explicit elided_line_edit(QWidget* parent = nullptr);

    // The text as drawn without focus: the whole text when it fits.
    QString shown_text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect text_rect() const;
    void update_tooltip();
};
