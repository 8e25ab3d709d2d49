#pragma once

#include <QWidget>

class QScrollArea;

// A row that scrolls sideways when it is narrower than its content. Most
// widths fit it, so the scroll area is made the first time one does not,
// whether the row was narrowed or its content grew;
// until then the row fills this widget as it would fill the scroll area.
// The row is made here, so that it never moves to another parent (and is
// never styled twice) unless it comes to scroll.
class SidewaysRow : public QWidget
{
    Q_OBJECT

public:
    explicit SidewaysRow(QWidget *parent = nullptr);

    // The widget to fill with the row's content.
    QWidget *row() const { return m_row; }

    // None until the row first does not fit.
    QScrollArea *scrollArea() const { return m_scroll; }

    QSize sizeHint() const override;
    // As high as the row, at any width.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Makes the scroll area once the row does not fit, and places the row.
    void fit();

    QWidget *m_row;
    QScrollArea *m_scroll = nullptr;
};
