#pragma once

#include <QWidget>

class QScrollArea;

// A row that scrolls sideways when it is narrower than its content. Most
// widths fit it, so the scroll area is made the first time one does not;
// until then the row fills this widget as it would fill the scroll area.
class SidewaysRow : public QWidget
{
    Q_OBJECT

public:
    // Takes row as its own.
    explicit SidewaysRow(QWidget *row, QWidget *parent = nullptr);

    // None until the row first does not fit.
    QScrollArea *scrollArea() const { return m_scroll; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_row;
    QScrollArea *m_scroll = nullptr;
};
