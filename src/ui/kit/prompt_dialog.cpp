/*
 * Builds a modal prompt from lists of fields and buttons and lets a coroutine wait for its answer.
 * A button press first passes the optional accept check, then stores its position and finishes the
 * dialog; a dismissal finishes it with no position stored. The awaiting side wakes on that finish,
 * copies the button and the field texts, and then schedules the dialog's deletion. A parent
 * destroyed meanwhile takes the dialog with it, which is why the waiting side holds a guarded
 * pointer.
 */
#include "ui/kit/prompt_dialog.h"

#include "settings/theme_colors.h"
#include "ui/kit/screen_wait.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PromptDialog::PromptDialog(const QString &title, const QString &text, QList<PromptField> fields,
                           QList<PromptButton> buttons, QWidget *parent)
    : QDialog(parent)
{
    setModal(true);
    setWindowTitle(title);
    setAccessibleName(title);
    setMinimumWidth(360);
    setMaximumWidth(520);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 16);
    outer->setSpacing(16);

    auto *heading = new QLabel(title, this);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(20);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setWordWrap(true);
    outer->addWidget(heading);

    if (!text.isEmpty()) {
        auto *body = new QLabel(text, this);
        body->setObjectName(QStringLiteral("promptText"));
        body->setWordWrap(true);
        outer->addWidget(body);
    }

    // Fields are appended in the order given, so an index into the caller's list is also the index
    // for field(), fieldText() and the answer's texts.
    for (const PromptField &spec : fields) {
        auto *label = new QLabel(spec.label, this);
        auto *field = new QLineEdit(spec.text, this);
        field->setAccessibleName(spec.label);
        if (spec.secret)
            field->setEchoMode(QLineEdit::Password);
        label->setBuddy(field);
        outer->addWidget(label);
        outer->addWidget(field);
        m_fields.append(field);
    }

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("promptError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::red900.name()));
    m_error->hide();
    outer->addWidget(m_error);

    auto *row = new QHBoxLayout;
    row->addStretch();
    for (int i = 0; i < buttons.size(); ++i) {
        auto *button = new QPushButton(buttons.at(i).text, this);
        button->setAccessibleName(buttons.at(i).text);
        // Without this, a focused button would take over as the default, and Enter would no longer
        // mean the last button.
        button->setAutoDefault(false);
        if (buttons.at(i).destructive) {
            button->setObjectName(QStringLiteral("destructive"));
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; padding: 6px 14px; }")
                                      .arg(ThemeColors::red900.name(), ThemeColors::white.name()));
        }
        // The position is captured by value, as the loop variable is gone when the click comes.
        connect(button, &QPushButton::clicked, this, [this, i] { press(i); });
        row->addWidget(button);
        m_buttons.append(button);
    }
    if (!m_buttons.isEmpty())
        m_buttons.last()->setDefault(true);
    outer->addLayout(row);
}

QString PromptDialog::fieldText(int index) const
{
    return m_fields.at(index)->text();
}

void PromptDialog::showError(const QString &message)
{
    m_error->setText(message);
    m_error->setAccessibleName(message);
    m_error->setVisible(!message.isEmpty());
}

QString PromptDialog::error() const
{
    // isVisible() also depends on the dialog being shown, so a message set before opening is
    // reported once the dialog is on screen.
    return m_error->isVisible() ? m_error->text() : QString();
}

void PromptDialog::press(int button)
{
    if (accept && !accept(button))
        return;
    // Stored before done(), because finished() wakes the waiting code, which reads the answer.
    m_answer = button;
    done(QDialog::Accepted);
}

// Esc and the window's close button both end here. Doing nothing keeps the dialog open; otherwise
// m_answer stays unset, which tells a dismissal from a button.
void PromptDialog::reject()
{
    if (m_dismissable)
        QDialog::reject();
}

// The texts and lists are taken by value: the coroutine runs on after the caller's expression has
// ended, and references to temporaries would dangle.
QCoro::Task<PromptAnswer> PromptDialog::ask(QWidget *parent, QString title, QString text,
                                                  QList<PromptField> fields, QList<PromptButton> buttons,
                                                  std::function<void(PromptDialog &)> setUp)
{
    QPointer<PromptDialog> dialog = new PromptDialog(title, text, std::move(fields), std::move(buttons), parent);
    if (setUp)
        setUp(*dialog);
    dialog->open();
    UntilAnsweredOrGone closed(dialog.data(), &QDialog::finished);
    // After the wait the dialog may have been deleted along with its parent, so the pointer is
    // tested before anything is read from it.
    if (!co_await closed || !dialog)
        co_return PromptAnswer{};
    // A dismissed dialog still delivers its field texts, with no button. They are copied while the
    // dialog exists.
    PromptAnswer answer{dialog->answer(), {}};
    for (QLineEdit *field : std::as_const(dialog->m_fields))
        answer.fields.append(field->text());
    dialog->deleteLater();
    co_return answer;
}
