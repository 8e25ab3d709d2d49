#pragma once

#include <QDialog>

#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;
class Scheduler;

// Asks for the adapter's PIN: a masked field of at most four characters,
// prefilled with the stored PIN. "OK" answers the field's text whatever its
// length (the link manager checks it), "Cancel" and Esc answer none.
class PinDialog : public QDialog
{
    Q_OBJECT
public:
    PinDialog(const QString &storedPin, QWidget *parent);

    QLineEdit *field() const { return m_field; }
    std::optional<QString> answer() const;

    // Opens a dialog over parent and gives its answer 500 ms after it closed.
    static QCoro::Task<std::optional<QString>> ask(QWidget *parent, QString storedPin, Scheduler &scheduler);

    static constexpr int answerDelayMs = 500;

private:
    QLineEdit *m_field;
};
