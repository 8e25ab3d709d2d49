#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

// A dialog of the factory reset: window-modal over the page, opened with
// open(), closed only by its own buttons (neither Escape nor the window's
// close button), deleted once closed.
class ResetFlowDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ResetFlowDialog(QWidget *parent);
    void reject() override {}

protected:
    QVBoxLayout *column() const { return m_column; }
    QLabel *addText(const QString &text, int pixelSize, bool bold);
    // A button that closes the dialog with result.
    QPushButton *addButton(const QString &text, int result);

private:
    QVBoxLayout *m_column;
    QHBoxLayout *m_buttons;
};

// "Do you really want to perform a factory reset?": Cancel or Yes (accepted).
class ResetConfirmDialog : public ResetFlowDialog
{
    Q_OBJECT

public:
    explicit ResetConfirmDialog(QWidget *parent);
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QPushButton *m_cancel;
    QPushButton *m_yes;
};

// The seconds left before the reset command, with its Abort button.
class ResetCountdownDialog : public ResetFlowDialog
{
    Q_OBJECT

public:
    ResetCountdownDialog(int seconds, QWidget *parent);
    void setRemaining(int seconds);
    int remaining() const { return m_remaining; }
    QPushButton *abortButton() const { return m_abort; }

private:
    int m_remaining;
    QLabel *m_number;
    QPushButton *m_abort;
};

// After the reset: the warning not to fly, on dark red.
class ResetCompleteDialog : public ResetFlowDialog
{
    Q_OBJECT

public:
    explicit ResetCompleteDialog(QWidget *parent);
    QPushButton *okButton() const { return m_ok; }

private:
    QPushButton *m_ok;
};

// The reset command did not go out: the device was not reset.
class ResetFailedDialog : public ResetFlowDialog
{
    Q_OBJECT

public:
    explicit ResetFailedDialog(QWidget *parent);
    QPushButton *okButton() const { return m_ok; }

private:
    QPushButton *m_ok;
};

// The dark red button with yellow text of the reset.
void styleAsResetButton(QPushButton *button);
