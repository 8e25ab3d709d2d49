#pragma once

#include <QAbstractButton>

// A cell of the channel table: its text wraps rather than being cut, and a
// selected cell is tinted.
class ChannelCell : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ChannelCell(QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Takes the text and asks for the height it needs at the cell's width.
    void setCellText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect textRect(const QRect &area) const;
    void fitHeight();

    bool m_selected = false;
};
