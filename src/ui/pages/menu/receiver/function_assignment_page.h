#pragma once

#include "ui/kit/prompt_dialog.h"
#include "ui/pages/menu/menu_page.h"
#include "ui/pages/menu/receiver/channel_cell.h"
#include "ui/pages/menu/scan_session.h"

#include <QList>
#include <QPointer>

#include <optional>

class QPushButton;
class ScanActiveRow;
class ScanHistory;
class ScanPanel;
class ScanRow;
class ScanStatusLine;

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

// Function assignment: the receiver channel of each control function, two
// channels swapped by tapping them, and the device's function scan, which
// detects point by point which channel moves when the pilot moves the stick
// asked for. The page writes the swaps; the scan's channels are the device's,
// read back once the scan is over.
class RxControlPage : public MenuPage
{
    Q_OBJECT

public:
    // leaving: a menu command of the scan got no answer, and the device is
    // being sent back to its resting point.
    enum class Scan { idle, starting, waiting, completed, aborted, leaving, failed };
    // Why a scan failed.
    enum class Failure {
        refused,     // the device said no to a menu command
        unanswered,  // a menu command got no answer; the device left the scan's point after it
        notLeft,     // and it did not take the leave either: it may still be in the scan
    };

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
    // The open swap question; buttons: 0 Cancel, 1 OK.
    PromptDialog *swapDialog() const { return m_swapDialog; }
    QPushButton *startButton() const { return m_start; }
    Scan scan() const { return m_scan; }
    Failure failure() const { return m_failure; }
    ScanPanel *panel() const { return m_panel; }
    QString statusText() const;
    // The active row's text; empty without one.
    QString activeText() const;
    ScanRow *activeRow() const;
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
    QCoro::Task<> askSwap(int c1, int c2);
    QCoro::Task<> updateAndSaveSwap(int k1, int x1, int k2, int x2);
    QCoro::Task<> runStart();
    QCoro::Task<> advance(int next);
    // After a menu command of the scan without an answer, or Close once
    // that leave was not taken: the device may stand in the scan's point,
    // so it is sent back to its resting point; the panel says whether it went.
    QCoro::Task<> leaveScanPoint(bool closing);
    // A menu command of the scan that was not taken: refused, or left.
    void commandFailed(DeviceAnswer answer);
    void finishScan();
    // Every end of a scan: the session and the step flags stop; idle also
    // empties the history and closes the panel.
    void endScan(Scan ending);
    // Idle, and the device back at its resting point with its map read again.
    void returnToIdle();
    // The scan's texts: its status, buttons and rows.
    void showScan();
    void showHistory();
    void showActiveRow();
    QString stepText(const Step &step) const;

    FunctionScanPlan m_plan;
    QList<PageParameter *> m_channels;  // by function code
    QList<ChannelCell *> m_cells;
    QList<int> m_selected;
    QPointer<PromptDialog> m_swapDialog;
    QPushButton *m_start;

    Scan m_scan = Scan::idle;
    Failure m_failure = Failure::refused;
    ScanSession m_session;
    bool m_advancing = false;
    QList<Step> m_history;
    std::optional<Step> m_current;
    bool m_skipRequested = false;
    bool m_skipAllowed = false;

    ScanPanel *m_panel;
    ScanHistory *m_historyList;
    ScanActiveRow *m_active;
    ScanStatusLine *m_status;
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
