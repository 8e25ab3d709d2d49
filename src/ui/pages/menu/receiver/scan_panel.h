#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The panel of a scan the device runs (the receiver pages' scans): it dims
// the whole page and takes every tap; in its centre a card shows the
// readings given up or finished (newest on top), the reading being watched,
// a status line and the buttons.
class ScanPanel : public QWidget
{
    Q_OBJECT

public:
    // How a reading's row is marked.
    enum class Mark {
        pending,  // being watched: a signal icon and a spinning indicator
        failed,   // given up: a red cross
        success,  // accepted or finished: a green tick
    };
    struct Row {
        QString text;
        Mark mark = Mark::pending;
        friend bool operator==(const Row &, const Row &) = default;
    };
    enum class Tone { neutral, failure, success };

    static constexpr int kMaxCardWidth = 460;
    static constexpr int kHistoryHeight = 96;

    // Covers parent, hidden until show().
    explicit ScanPanel(QWidget *parent);

    void setHistory(const QList<Row> &rows);
    void setActive(std::optional<Row> row);
    void setStatus(const QString &text, Tone tone);
    // A button of the panel's action row, at its left or right end.
    QPushButton *addButton(bool atLeft);

    QList<Row> history() const { return m_history; }
    std::optional<Row> active() const { return m_active; }
    QString statusText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildRow(const Row &row, QWidget *parent);
    void rebuildHistory();
    void rebuildActive();
    void paintStatus();

    QList<Row> m_history;
    std::optional<Row> m_active;
    Tone m_tone = Tone::neutral;
    QWidget *m_card;
    QVBoxLayout *m_historyColumn;
    QVBoxLayout *m_activeColumn;
    QLabel *m_status;
    QHBoxLayout *m_actions;
};
