#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;

// A live stick position between its two arrows: the share of full stick as
// a percentage, red towards the negative side, blue towards the positive
// one, a grey dash at the centre. The arrow of the side the stick is on
// lights up; the other stays faint.
class StickReadoutRow : public QWidget
{
    Q_OBJECT

public:
    enum class Axis { horizontal, vertical };  // arrows left and right, or above and below

    explicit StickReadoutRow(Axis axis = Axis::horizontal, QWidget *parent = nullptr);

    void setValue(int value);
    // The blank between each arrow and the text.
    void setGap(int gap);
    int value() const { return m_value; }
    QString text() const;
    QColor textColor() const;
    // The arrow of a side, as drawn now.
    QColor arrowColor(bool positive) const;
    qreal arrowOpacity(bool positive) const;

    static constexpr int arrowSize = 32;

private:
    class Arrow;

    int m_value = 0;
    QBoxLayout *m_line;
    Arrow *m_negative;
    QLabel *m_text;
    Arrow *m_positive;
};
