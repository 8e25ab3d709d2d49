#pragma once

#include "platform/scheduler.h"
#include "ui/pages/menu/menu_page.h"
#include "ui/pages/menu/scan_session.h"

#include <QList>

#include <optional>

class QLabel;
class QPushButton;
class ScanActiveRow;
class ScanHistory;
class ScanPanel;
class ScanStatusLine;

// The receiver type the device uses, and the device's receiver type scan.
//
// The scan runs in the device: the page puts it in the receiver menu's
// point A, starts the scan with a stick command and watches the point's
// reports until one receiver type has been reported unchanged for 2 s; the
// device stores it, and the page reads the receiver menu back (when that
// read fails, the bank switching and protocol word take the zeros the
// device's scan set, and the pilot is told). A command without an answer
// may have been taken, so the device may have scanned and stored a type:
// its scan is ended by entering point A afresh and the receiver menu is
// read back, and the panel names the type the device holds. Every end of a
// scan (found, no receiver, a type the device does not offer, a refused or
// unanswered command, a silent device, Cancel, the page left or removed)
// clears the listener and leaves a panel with a way out; leaving the page
// or its removal cancels a running scan as Cancel does, entering point A
// afresh.
class RxTypePage : public MenuPage
{
    Q_OBJECT

public:
    enum class ScanState {
        idle,       // no panel
        searching,  // no reading yet
        holding,    // a candidate, counting its 2 s
        found,      // accepted; the panel closes after 2 s
        failed,     // ended without a receiver the device took
    };
    // Why a scan failed.
    enum class ScanProblem {
        noReceiver,       // reported by the device
        unsupportedType,  // a type outside the device's range for its receiver type
        silent,           // no report of the point for kSilenceMs
        refused,          // the device said no to a command of the scan
        unanswered,       // a command got no answer; the receiver type shown was read back
        unansweredUnread, // and the read back got none either
    };

    static constexpr int kHoldMs = 2000;
    static constexpr int kCloseMs = 2000;
    // Reports come every 250 ms while the device is in the point.
    static constexpr int kSilenceMs = 2000;
    // The stick command that starts the device's scan.
    static constexpr int kScanSelector = 0;
    static constexpr int kScanValue = 1600;

    RxTypePage(QvDevice *device, QWidget *parent);
    ~RxTypePage() override;
    static QString title(const AppLocalizations &texts);

    void onPageExit() override;

    // The label of a raw type: its protocol's name, "Unbekannt (n)" without one.
    static QString readingLabel(int rawType, const AppLocalizations &texts);

    void startScan();
    void cancelScan();

    ScanState scanState() const { return m_state; }
    std::optional<ScanProblem> scanProblem() const { return m_problem; }
    bool panelShown() const;
    // Raw types given up during the scan, newest first.
    const QList<int> &history() const { return m_history; }
    std::optional<int> candidate() const { return m_candidate; }
    std::optional<int> foundType() const { return m_found; }
    QString statusText() const;
    // The panel's rows: the readings given up (top first), and the active one.
    QStringList historyTexts() const;
    QString activeText() const;
    QString typeText() const;
    QPushButton *startButton() const { return m_start; }
    ScanPanel *panel() const { return m_panel; }

protected:
    void onMenuStatus(const MenuStatus &status) override;

private:
    QCoro::Task<> runScan();
    QCoro::Task<> readBack();
    // A command of the scan not taken: refused, or without an answer, when
    // the device may have run its scan and stored what it found.
    void commandFailed(DeviceAnswer answer);
    QCoro::Task<> settleUnanswered();
    void handleReading(int rawType);
    void accept(int rawType);
    void fail(ScanProblem problem);
    bool running() const;
    // Ends the running scan: no listener, no watchdog, no late result.
    void endScan();
    void closePanel();
    void armSilence();
    void refresh();
    QString failureText(const AppLocalizations &t) const;

    ScanState m_state = ScanState::idle;
    std::optional<ScanProblem> m_problem;
    QList<int> m_history;
    std::optional<int> m_candidate;
    qint64 m_firstSeenMs = 0;
    std::optional<int> m_found;
    Scheduler *m_clock;
    // Its one timer watches for silence while the scan runs and closes the
    // panel after a find.
    ScanSession m_session;

    QLabel *m_type;
    QPushButton *m_start;
    ScanPanel *m_panel;
    ScanHistory *m_historyList;
    ScanActiveRow *m_active;
    ScanStatusLine *m_status;
    QPushButton *m_retry;
    QPushButton *m_cancel;
};
