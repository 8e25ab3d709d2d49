#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

// One button of a prompt: its text, and whether it is the destructive one
// (red with white text).
struct PromptButton {
    QString text;
    bool destructive = false;
};

// One text field of a prompt.
struct PromptField {
    QString label;
    QString text;
    bool secret = false; // characters shown as dots
};

// How a prompt closed: the button (none when closed otherwise) and the
// field texts at that moment.
struct PromptAnswer {
    std::optional<int> button;
    QStringList fields;
};

// A modal dialog: a bold title, an optional text, optional fields, and its
// buttons at the bottom right, the last one the default. A button closes it
// with its position unless `accept` refuses (it then stays open with its
// texts, e.g. to show why). Esc and the window's close button close it with
// none, unless it is marked as not closing that way.
//
// Opens with open(); ask() awaits it and deletes it afterwards.
class PromptDialog : public QDialog
{
    Q_OBJECT

public:
    PromptDialog(const QString &title, const QString &text, QList<PromptField> fields, QList<PromptButton> buttons,
                 QWidget *parent);

    // Called with a button's position before the dialog closes with it;
    // false keeps it open.
    std::function<bool(int button)> accept;
    // Whether Esc closes the dialog (with none).
    void setDismissable(bool dismissable) { m_dismissable = dismissable; }

    QLineEdit *field(int index) const { return m_fields.at(index); }
    QString fieldText(int index) const;
    QPushButton *button(int index) const { return m_buttons.at(index); }
    int buttonCount() const { return int(m_buttons.size()); }
    // The button it closed with; none before, or when closed otherwise.
    std::optional<int> answer() const { return m_answer; }
    // A line above the buttons saying why the dialog stays open; "" hides it.
    void showError(const QString &message);
    QString error() const;
    // Esc, and closing the window: closes with none unless not dismissable.
    void reject() override;
    // Presses a button as the user would.
    void press(int button);

    // Opens a prompt over parent and gives the button it closed with, or
    // none (closed otherwise, or parent went away; then it answers from the
    // event loop once the parent is destroyed, so a caller's QPointer to the
    // parent tells). setUp may adjust it before it opens.
    static QCoro::Task<PromptAnswer> ask(QWidget *parent, QString title, QString text, QList<PromptField> fields,
                                               QList<PromptButton> buttons,
                                               std::function<void(PromptDialog &)> setUp = {});

private:
    QList<QLineEdit *> m_fields;
    QList<QPushButton *> m_buttons;
    QLabel *m_error;
    std::optional<int> m_answer;
    bool m_dismissable = true;
};
