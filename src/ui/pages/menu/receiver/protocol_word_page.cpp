/*
 * Lets the user pick a protocol that is stored as one byte of the device's telemetry word.
 * addProtocolBox must run first: it stores the byte's position and the protocol list that the
 * other methods use. A pick is shown at once and then written with the word's other bits kept, and
 * a failed write brings back the byte the record holds. m_byte is the byte on screen, which runs
 * ahead of the record while a write is under way.
 */
#include "ui/pages/menu/receiver/protocol_word_page.h"

#include "device/qvdevice_manager.h"
#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "ui/kit/framed_picture.h"

#include <QPushButton>
#include <QVBoxLayout>

ProtocolWordPage::ProtocolWordPage(QvDevice *device, PageText title, QWidget *parent)
    : MenuPage(device, std::move(title), parent)
{
}

// shift is the position of the byte's lowest bit in the word. The protocol list must not be empty,
// because showByte falls back to its first entry.
QVContainer *ProtocolWordPage::addProtocolBox(int shift, QList<Protocol> protocols, PageText pickerTitle,
                                              GridPickerLayout layout, QSize pictureBox, double frameWidth)
{
    m_shift = shift;
    m_protocols = std::move(protocols);
    m_pickerTitle = std::move(pickerTitle);
    m_layout = layout;
    m_byte = deviceByte();

    QVContainer *box = addBox();
    m_picture = new FramedPicture(QString(), pictureBox,
                                  {ThemeColors::grey400, frameWidth, 8, QMargins(6, 6, 6, 6), ThemeColors::white});
    box->addWidget(m_picture);
    box->column()->setAlignment(m_picture, Qt::AlignHCenter);
    m_button = new QPushButton;
    m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QPushButton::clicked, this, &ProtocolWordPage::openGridPicker);
    box->addWidget(m_button);
    box->column()->setAlignment(m_button, Qt::AlignHCenter);

    // The display follows the record whoever changes it, including the hold in writeByte.
    if (Parameter *word = device() ? device()->parameter(Param::sysPortTelemetryWord) : nullptr)
        connect(word, &Parameter::valueChanged, this, [this] { showByte(deviceByte()); });
    onRetranslate([this](const AppLocalizations &) { showByte(m_byte); });
    return box;
}

int ProtocolWordPage::deviceByte() const
{
    Parameter *word = device() ? device()->parameter(Param::sysPortTelemetryWord) : nullptr;
    // For a word of 0x1234 and a shift of 8 this gives 0x12. Without a device or record the byte
    // reads as 0.
    return word ? (word->value() >> m_shift) & 0xFF : 0;
}

int ProtocolWordPage::shownProtocol() const
{
    for (qsizetype i = 0; i < m_protocols.size(); ++i) {
        if (m_protocols.at(i).value == m_byte)
            return int(i);
    }
    // A byte that is not in the list is displayed as the first protocol, while m_byte keeps the
    // real value.
    return 0;
}

void ProtocolWordPage::showByte(int byte)
{
    m_byte = byte;
    const Protocol &shown = m_protocols.at(shownProtocol());
    m_picture->setAsset(shown.asset);
    const QString label = shown.label(texts());
    m_button->setText(label);
    m_button->setAccessibleName(pageTitle(texts()) + QStringLiteral(": ") + label);
}

void ProtocolWordPage::openGridPicker()
{
    const AppLocalizations &t = texts();
    QList<GridPickerChoice> choices;
    // Stays empty for a byte that is not in the list, so the picker marks no tile then.
    std::optional<int> highlighted;
    for (qsizetype i = 0; i < m_protocols.size(); ++i) {
        choices.append({m_protocols.at(i).asset, m_protocols.at(i).label(t)});
        if (m_protocols.at(i).value == m_byte)
            highlighted = int(i);
    }
    auto *picker = new GridPickerDialog(m_pickerTitle(t), choices, highlighted, 0, m_layout, this);
    picker->setAccessibleName(m_pickerTitle(t));
    connect(picker, &GridPickerDialog::chosen, this,
            [this](int tile) { chooseProtocol(m_protocols.at(tile).value); });
    m_picker = picker;
    picker->open();
}

void ProtocolWordPage::chooseProtocol(int value)
{
    // Compares with the real byte, not the displayed entry, so the first protocol can still be
    // picked and written when an unlisted byte is shown as it.
    if (value == m_byte)
        return;
    showByte(value);
    writeByte(value);
}

QCoro::Task<> ProtocolWordPage::writeByte(int value)
{
    const QPointer<ProtocolWordPage> self(this);
    const QPointer<Parameter> word = device() ? device()->parameter(Param::sysPortTelemetryWord) : nullptr;
    if (!word)
        co_return;
    // Taken before the wait, because the record may be gone when the failure is reported.
    const int id = word->id();
    const int mask = 0xFF << m_shift;
    // Replaces one byte and keeps the rest: 0x1234 with a shift of 8 and a value of 0x56 becomes
    // 0x5634.
    const int newWord = (word->value() & ~mask) | ((value & 0xFF) << m_shift);
    // The demo device has no link: like every other write in demo mode, the
    // word changes in the application only.
    const bool demo = QVDeviceManager::demoMode();
    const bool written = demo ? word->hold(newWord) : co_await device()->sysWriteEep(id, newWord);
    if (written && word && !demo) {
        // A word the device took beyond the record's limits stays on screen:
        // it is what the device holds.
        word->hold(newWord);
    }
    if (!self)
        co_return;
    if (!written) {
        // The record was not changed by the failed write, so it supplies the byte to go back to.
        showByte(deviceByte());
        reportSaveFailure(id);
    }
}
