// The criticality of a discharge finding beside its severity: the score
// 0–100 as a number and as a bar filled to it in its band's colour (green
// Normal, amber Moderate, red Serious) over the three bands' faint tracks,
// or "—" and an empty bar where the recording is not assessable. The words
// are in its tool tip and accessible name. GUI thread only.
#pragma once

#include "analysis/criticality.h"

#include <QWidget>

class criticality_bar : public QWidget {
    Q_OBJECT
public:
    explicit criticality_bar(QWidget* parent = nullptr);

    void set_criticality(const discharge_criticality& criticality);
    // Nothing analysed yet (a record just shown): as not assessable, without
    // saying so.
    void clear();
    const discharge_criticality& criticality() const { return criticality_; }
    // What the number reads: "72", or "—".
    QString number_text() const;
    // "72 of 100 — Serious", "Not assessable", or "".
    QString description() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    discharge_criticality criticality_;
    bool known_ = false;
};
