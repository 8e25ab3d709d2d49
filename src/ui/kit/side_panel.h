#pragma once

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

// A panel that slides in over its host from the start (drawer), the end
// (help) or the bottom edge (pickers) above a dimming scrim. A click on the
// scrim or Esc closes it.
class SidePanel : public QWidget
{
    Q_OBJECT
public:
    enum class Edge { Start, End, Bottom };

    // extent: the panel's width, or its height for the bottom edge.
    SidePanel(QWidget *host, Edge edge, int extent);

    // Replaces the panel's content; the panel takes ownership.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    void open();
    void close();
    bool isOpen() const { return m_open; }
    // Still sliding in or out.
    bool sliding() const;
    // A one-off panel deletes itself once it has slid away.
    void setDeleteWhenClosed(bool on) { m_deleteWhenClosed = on; }

    static constexpr int slideMs = 220;

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect panelRect(bool shown) const;

    Edge m_edge;
    int m_extent;
    bool m_open = false;
    bool m_deleteWhenClosed = false;
    QWidget *m_panel;
    QPointer<QWidget> m_content;
    QPropertyAnimation *m_slide;
};
