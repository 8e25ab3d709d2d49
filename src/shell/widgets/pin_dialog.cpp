/*
 * Shows a modal PIN prompt and turns its outcome into an awaitable optional string. The
 * constructor builds the form, ask() opens it and suspends until the dialog finishes or is
 * destroyed, and answer() maps the dialog's result to the typed text or none. The caller gets that
 * value only after a fixed delay, whichever way the dialog ended.
 */
#include "shell/widgets/pin_dialog.h"

#include "settings/l10n/app_localizations.h"
#include "platform/scheduler.h"
#include "ui/kit/screen_wait.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PinDialog::PinDialog(const QString &storedPin, QWidget *parent) : QDialog(parent), m_field(new QLineEdit(this))
{
    const AppLocalizations &texts = *AppLocalizations::of(parent);
    setWindowTitle(texts.pinRequired());
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(texts.pinRequired(), this);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 3);
    title->setFont(font);
    layout->addWidget(title);

    auto *label = new QLabel(texts.pinLabel(), this);
    label->setBuddy(m_field);
    layout->addWidget(label);
    m_field->setObjectName(QStringLiteral("pinField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setMaxLength(4);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_field->setAccessibleName(texts.pinLabel());
    // This runs before textChanged is connected, so showCount() is called once by hand below; a
    // stored "123456" is cut to "1234" and the counter starts at "4/4".
    m_field->setText(storedPin.left(4));
    layout->addWidget(m_field);
    auto *counter = new QLabel(this);
    counter->setAlignment(Qt::AlignRight);
    auto showCount = [this, counter] { counter->setText(QStringLiteral("%1/4").arg(m_field->text().size())); };
    connect(m_field, &QLineEdit::textChanged, counter, showCount);
    showCount();
    layout->addWidget(counter);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(texts.cancel(), QDialogButtonBox::RejectRole);
    QPushButton *ok = buttons->addButton(texts.ok(), QDialogButtonBox::AcceptRole);
    cancel->setAccessibleName(texts.cancel());
    ok->setAccessibleName(texts.ok());
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_field->setFocus();
}

std::optional<QString> PinDialog::answer() const
{
    // QDialog's result starts as Rejected, so a dialog that was never accepted also answers none.
    if (result() != QDialog::Accepted)
        return std::nullopt;
    return m_field->text();
}

QCoro::Task<std::optional<QString>> PinDialog::ask(QWidget *parent, QString storedPin, Scheduler &scheduler)
{
    QPointer<PinDialog> dialog = new PinDialog(storedPin, parent);
    dialog->open();
    dialog->field()->setFocus();
    // A dialog destroyed with its screen answers as cancelled.
    UntilAnsweredOrGone closed(dialog.data(), &QDialog::finished);
    std::optional<QString> answer;
    // The pointer is tested again after the wait because the parent may have deleted the dialog
    // meanwhile; then answer stays empty and there is nothing left to delete.
    if (co_await closed && dialog) {
        answer = dialog->answer();
        dialog->deleteLater();
    }
    // The delay also applies to cancelled and destroyed dialogs, so scheduler must outlive the
    // whole wait.
    co_await scheduler.sleep(answerDelayMs);
    co_return answer;
}
