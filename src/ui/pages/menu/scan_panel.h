#pragma once

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class QVariantAnimation;
class QVBoxLayout;

// How long a new row of a scan takes to come in.
inline constexpr int kScanRowInMs = 280;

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

// The reading being watched, below the history: at most one row. A new row
// replaces the old one fading in from a little to the left; the same row
// again draws nothing anew.
class ScanActiveRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSlideFrom = 16;

    explicit ScanActiveRow(QWidget *parent = nullptr);
    void setRow(ScanIndicator indicator, const QString &text);
    void clear();
    // The row shown; nullptr without one.
    ScanRow *row() const { return m_row; }
    // Its text; empty without one.
    QString text() const;

private:
    QVBoxLayout *m_slot;
    QPointer<ScanRow> m_row;
};

// The status line of a scan: in the theme's secondary colour while the scan
// runs, green once it has succeeded, red once it has failed. The colour
// follows the palette in use, which a theme change reaches first.
enum class ScanTone { running, success, failure };

class ScanStatusLine : public QLabel
{
    Q_OBJECT

public:
    explicit ScanStatusLine(QWidget *parent = nullptr);
    void setStatus(const QString &text, ScanTone tone);
    ScanTone tone() const { return m_tone; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void paintTone();

    ScanTone m_tone = ScanTone::running;
};

// The readings a scan has finished with, newest on top, in a list 96 high
// that scrolls. A new reading slides in at the top; a list filled afresh
// comes without movement.
class ScanHistory : public QScrollArea
{
    Q_OBJECT

public:
    enum class Entry { slidesIn, still };

    explicit ScanHistory(QWidget *parent = nullptr);
    void prepend(ScanIndicator indicator, const QString &text, Entry entry = Entry::slidesIn);
    // The rows become these, newest first: a list that has only grown at
    // the top slides its new rows in, any other is filled afresh.
    void showRows(ScanIndicator indicator, const QStringList &texts);
    void clear();
    // The rows' texts, top first.
    QStringList texts() const;

private:
    QVBoxLayout *m_rows;
};
