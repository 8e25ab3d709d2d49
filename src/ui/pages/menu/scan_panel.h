#pragma once

#include <QScrollArea>
#include <QWidget>

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

// The panel of a scan or capture that runs in the device: a dimmed cover over
// the whole page that takes every click, with a raised card (at most 460
// wide) in its centre. Hidden until opened; the page fills the card.
class ScanPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCardMaxWidth = 460;

    explicit ScanPanel(QWidget *page);

    // The card's column, top to bottom.
    QVBoxLayout *card() const { return m_column; }
    QWidget *cardWidget() const { return m_card; }
    void open();
    void close();
    bool isOpen() const { return !isHidden(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitPage();

    QWidget *m_card;
    QVBoxLayout *m_column;
};

// How a reading of a scan is drawn: the one being watched, one given up,
// one accepted or finished.
enum class ScanIndicator { pending, failed, success };

// A small ring that turns while a reading is being watched.
class ScanSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit ScanSpinner(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_turn;
};

// One reading: its icon (a blue signal with a spinner at the row's end while
// pending, a red cross when given up, a green tick when done) and its text.
class ScanRow : public QWidget
{
    Q_OBJECT

public:
    ScanRow(ScanIndicator indicator, const QString &text, QWidget *parent = nullptr);
    ScanIndicator indicator() const { return m_indicator; }
    QString text() const;

private:
    ScanIndicator m_indicator;
    QLabel *m_text;
};

// The readings a scan has finished with, newest on top, in a list 96 high
// that scrolls.
class ScanHistory : public QScrollArea
{
    Q_OBJECT

public:
    explicit ScanHistory(QWidget *parent = nullptr);
    void prepend(ScanIndicator indicator, const QString &text);
    void clear();
    // The rows' texts, top first.
    QStringList texts() const;

private:
    QVBoxLayout *m_rows;
};
