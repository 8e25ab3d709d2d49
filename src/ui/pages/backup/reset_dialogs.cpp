/*
 * Builds the dialogs of the reset on one base, which stacks texts in a column and puts the buttons
 * in a row beneath them. A button ends its dialog through done(), and the result reaches the page
 * with the finished signal. The dialogs keep no timer and send nothing themselves; the page drives
 * the countdown through setRemaining(). Texts are read once, when a dialog is built.
 */
#include "ui/pages/backup/reset_dialogs.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/qvwidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString buttonSheet(const QColor &background, const QColor &text)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold; }")
        .arg(background.name(), text.name());
}

} // namespace

void styleAsResetButton(QPushButton *button)
{
    button->setStyleSheet(buttonSheet(ThemeColors::red900, ThemeColors::yellow));
}

ResetFlowDialog::ResetFlowDialog(QWidget *parent)
    : QDialog(parent), m_column(new QVBoxLayout(this)), m_buttons(new QHBoxLayout)
{
    // The dialog deletes itself after closing, so whoever keeps a pointer to it needs one that
    // notices, such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    m_column->setContentsMargins(24, 20, 24, 16);
    m_column->setSpacing(14);
    // The stretch pushes the buttons to the right. It is also the row's first item, which
    // addButton() counts on.
    m_buttons->addStretch(1);
    setMinimumWidth(360);
}

QLabel *ResetFlowDialog::addText(const QString &text, int pixelSize, bool bold)
{
    auto *label = new QLabel(text, this);
    // Keeps Qt from reading characters such as < in a translation as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    m_column->addWidget(label);
    return label;
}

QPushButton *ResetFlowDialog::addButton(const QString &text, int result)
{
    // A count of 1 means that the row holds just the stretch, so this is the first button and the
    // row joins the column now. A second button finds a count of 2 and is merely added to the row.
    // Texts therefore have to be added before the first button, or they would land below it.
    if (m_buttons->count() == 1)
        m_column->addLayout(m_buttons);
    auto *button = new QPushButton(text, this);
    button->setAccessibleName(text);
    // Push buttons in a QDialog are auto-default, which lets Enter press one; a reset should not
    // hang on a stray key.
    button->setAutoDefault(false);
    // done() and not reject(), which the base overrides to do nothing so that Escape has no
    // effect.
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    m_buttons->addWidget(button);
    return button;
}

ResetConfirmDialog::ResetConfirmDialog(QWidget *parent) : ResetFlowDialog(parent)
{
    const AppLocalizations &t = textsFor(parent);
    setWindowTitle(t.resetConfirmTitle());
    setMaximumWidth(480);
    addText(t.resetConfirmTitle(), 20, true);
    addText(t.resetConfirmText(), 15, false);
    m_cancel = addButton(t.cancel(), Rejected);
    m_cancel->setFlat(true);
    m_yes = addButton(t.resetYes(), Accepted);
    styleAsResetButton(m_yes);
}

ResetCountdownDialog::ResetCountdownDialog(int seconds, QWidget *parent) : ResetFlowDialog(parent), m_remaining(seconds)
{
    const AppLocalizations &t = textsFor(parent);
    setWindowTitle(t.resetDevice());
    QPalette red = palette();
    // Labels draw their text in WindowText; the rest of the dialog's palette stays as it is.
    red.setColor(QPalette::WindowText, ThemeColors::red);
    QLabel *title = addText(t.resetDevice(), 20, true);
    title->setPalette(red);
    title->setAlignment(Qt::AlignCenter);
    m_number = addText(QString::number(seconds), 72, true);
    m_number->setPalette(red);
    m_number->setAlignment(Qt::AlignCenter);
    QLabel *running = addText(t.resetCountdownRunning(), 15, false);
    running->setAlignment(Qt::AlignCenter);
    m_abort = addButton(t.resetAbort(), Rejected);
    m_abort->setProperty("outlined", true);
    // Comes last because it needs both m_number and m_abort; it also gives the number its first
    // accessible name.
    setRemaining(seconds);
}

void ResetCountdownDialog::setRemaining(int seconds)
{
    // The page's tick() reads this back through remaining() and subtracts one, so the dialog holds
    // the only count.
    m_remaining = seconds;
    m_number->setText(QString::number(seconds));
    m_number->setAccessibleName(QString::number(seconds));
    // At 0 the command is on its way: it cannot be taken back.
    m_abort->setEnabled(seconds > 0);
}

ResetCompleteDialog::ResetCompleteDialog(QWidget *parent) : ResetFlowDialog(parent)
{
    const AppLocalizations &t = textsFor(parent);
    setWindowTitle(t.resetCompleteTitle());
    setAutoFillBackground(true);
    QPalette warning = palette();
    warning.setColor(QPalette::Window, ThemeColors::red900);
    warning.setColor(QPalette::WindowText, ThemeColors::yellow);
    setPalette(warning);
    setStyleSheet(QStringLiteral("QDialog { background: %1; } QLabel { color: %2; }")
                      .arg(ThemeColors::red900.name(), ThemeColors::yellow.name()));

    auto *icon = new QLabel(this);
    icon->setPixmap(lineIcon(QStringLiteral("warning"), ThemeColors::yellow, 72).pixmap(72, 72));
    icon->setAlignment(Qt::AlignCenter);
    column()->addWidget(icon);
    QLabel *title = addText(t.resetCompleteTitle(), 22, true);
    // Starts from the font that addText() set, so the size of 22 and the bold weight survive the
    // added spacing.
    QFont spaced = title->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    title->setFont(spaced);
    title->setAlignment(Qt::AlignCenter);
    QLabel *text = addText(t.resetCompleteText(), 16, true);
    text->setAlignment(Qt::AlignCenter);
    m_ok = addButton(t.ok(), Accepted);
    // The dialog's sheet has no rule for buttons, so this one brings its own, with the two colours
    // swapped to stand out from the red.
    m_ok->setStyleSheet(buttonSheet(ThemeColors::yellow, ThemeColors::red900));
}

ResetFailedDialog::ResetFailedDialog(QWidget *parent) : ResetFlowDialog(parent)
{
    const AppLocalizations &t = textsFor(parent);
    setWindowTitle(t.resetFailedTitle());
    setMaximumWidth(480);
    QPalette red = palette();
    // Taken from the parent's current theme, unlike the fixed red of the countdown.
    red.setColor(QPalette::WindowText, currentTheme(parent).error);
    QLabel *title = addText(t.resetFailedTitle(), 20, true);
    title->setPalette(red);
    addText(t.resetFailedText(), 15, false);
    // The page acts alike on either result of this dialog, so Accepted here carries no meaning of
    // its own.
    m_ok = addButton(t.ok(), Accepted);
}
