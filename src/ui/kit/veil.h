#pragma once

#include <QWidget>

class QProgressBar;

// A veil over its parent's whole area that takes every click beneath it,
// with a busy indicator in its centre: faint while something loads, darker
// under a card of its own. It follows the parent's size.
class Veil : public QWidget
{
    Q_OBJECT

public:
    enum class Shade { Faint, Dark };
    Veil(Shade shade, bool spinner, QWidget *parent);

    // Shows it over everything else of the parent, or hides it.
    void cover(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Shade m_shade;
    QProgressBar *m_spinner = nullptr;
};
