#pragma once

#include "platform/scheduler.h"
#include "ui/pages/menu/menu_page.h"

#include <QList>
#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

#include <optional>

class QGridLayout;
class QPushButton;
class ScanHistory;
class ScanPanel;
class ScanRow;

// Which menu points a function scan walks and what each asks for. The larger
// models walk COLLECTIVE to AUX_1, then GOV and RESCUE as the feature bits
// allow, and list every finished step; the small model walks the six stick
// functions and RESCUE and lists nothing.
struct FunctionScanPlan
{
    enum class Model { larger, small };
    Model model = Model::larger;

    // The function the device asks for at a menu point; none for a point
    // outside the scan.
    std::optional<ControlFunction> functionAt(int point) const;
    // The first point past the scan for these feature bits.
    int limit(AppType appType) const;
    // Whether the user may skip the step at a point.
    bool skippable(int point) const;
    bool listsSteps() const { return model == Model::larger; }
};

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

// Function assignment: the receiver channel of each control function, two
// channels swapped by tapping them, and the device's function scan, which
// detects point by point which channel moves when the pilot moves the stick
// asked for. The page writes the swaps; the scan's channels are the device's,
// read back once the scan is over.
class RxControlPage : public MenuPage
{
    Q_OBJECT

public:
    enum class Scan { idle, starting, waiting, completed, aborted, failed };

    // One step of a scan.
    struct Step {
        std::optional<ControlFunction> function;
        std::optional<int> channel;  // counted from 0
        bool skipped = false;
        int point = 0;
    };

    RxControlPage(QvDevice *device, QWidget *parent, FunctionScanPlan plan = {});
    ~RxControlPage() override;
    static QString title(const AppLocalizations &texts);

    void onPageEnter() override;
    void onPageExit() override;

    // --- What the page shows and offers (the tests' view) ---------------
    // The sixteen cells in table order, left cell first.
    QList<ChannelCell *> cells() const { return m_cells; }
    // The cell texts in table order.
    QStringList cellTexts() const;
    QList<int> selectedChannels() const { return m_selected; }
    QDialog *swapDialog() const { return m_swapDialog; }
    QPushButton *startButton() const { return m_start; }
    Scan scan() const { return m_scan; }
    ScanPanel *panel() const { return m_panel; }
    QString statusText() const;
    // The active row's text; empty without one.
    QString activeText() const;
    ScanRow *activeRow() const { return m_activeRow; }
    QStringList historyTexts() const;
    QPushButton *skipButton() const { return m_skip; }
    QPushButton *closeButton() const { return m_close; }

    // A tap on the cell of a channel number (counted from 1).
    void onChannelTap(int channel);
    void startScan();
    void requestSkip();
    void closeScan();

protected:
    void onMenuStatus(const MenuStatus &status) override;

private:
    struct Pair {
        int code;   // the function's
        int value;  // its channel, counted from 0
    };
    QList<Pair> sortedPairs() const;
    void showTable();
    void showSwapDialog();
    QCoro::Task<> updateAndSaveSwap(int k1, int x1, int k2, int x2);
    QCoro::Task<> runStart();
    QCoro::Task<> advance(int next);
    void finishScan();
    void endScan(Scan ending);
    QCoro::Task<> resetScanState();
    void stopScan();
    void showScan();
    void showActiveRow();
    QString stepText(const Step &step) const;
    void cancelTimer();
    void abandon();

    FunctionScanPlan m_plan;
    Scheduler *m_scheduler;
    QList<PageParameter *> m_channels;  // by function code
    QList<ChannelCell *> m_cells;
    QList<int> m_selected;
    QPointer<QDialog> m_swapDialog;
    QPushButton *m_start;

    Scan m_scan = Scan::idle;
    // Tells an awaited step that a later action has taken over.
    int m_run = 0;
    bool m_advancing = false;
    QList<Step> m_history;
    std::optional<Step> m_current;
    bool m_skipRequested = false;
    bool m_skipAllowed = false;
    Scheduler::TimerId m_timer = 0;

    ScanPanel *m_panel;
    ScanHistory *m_historyList;
    QWidget *m_activeSlot;
    ScanRow *m_activeRow = nullptr;
    QLabel *m_status;
    QPushButton *m_skip;
    QPushButton *m_close;
};

// The small model's function assignment: the same page with its shorter scan.
class RxControlSmallPage : public RxControlPage
{
    Q_OBJECT

public:
    RxControlSmallPage(QvDevice *device, QWidget *parent)
        : RxControlPage(device, parent, {FunctionScanPlan::Model::small})
    {
    }
};
