/*
 * Edits one parameter through an oscilloscope widget or a dialog of presets. Changes made in the
 * scope reach the parameter as previews, and the end of a change as a save. The parameter's own
 * signals lead back to showValue(), which hands the scope the value and its limits. Subclasses
 * supply the presets and may narrow the upper limit.
 */
#include "ui/pages/setup/servo_signal_page.h"

#include "settings/l10n/app_localizations.h"
#include "ui/kit/grid_picker_dialog.h"
#include "ui/kit/views/qvscope.h"
#include "ui/pages/setup/setup_rules.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// m_upper is initialised from m_parameter, so m_parameter must stay declared before it in the
// class: members are initialised in the order of declaration.
ServoSignalPage::ServoSignalPage(QvDevice *device, QWidget *parent, const Signal &signal)
    : SetupPage(device, parent, signal.point)
    , m_pulseMode(signal.pulseMode)
    , m_parameter(bind(signal.parameter))
    , m_upper(m_parameter->max())
    , m_box(addBox())
    , m_scope(new OscilloscopeWidget(scheduler()))
    , m_presetButton(new QPushButton)
{
    // The initialiser list has already added the box, so the intro is inserted at the box's index
    // to land above it.
    m_intro = textLabel(signal.intro);
    column()->insertWidget(column()->indexOf(m_box), m_intro);

    // The screen at 1.5 times as wide as high, above its editor.
    m_scope->setPulseMode(m_pulseMode);
    const int width = kBoxWidth - 24;
    m_scope->setFixedSize(width, width * 2 / 3);
    m_box->addWidget(m_scope);
    column()->addWidget(m_presetButton, 0, Qt::AlignLeft);
    // The intro function is captured by copy, because signal is a reference that need not outlive
    // the constructor.
    onRetranslate([this, name = signal.intro](const AppLocalizations &t) {
        m_presetButton->setText(t.presetButton());
        m_presetButton->setAccessibleName(t.presetButton());
        m_scope->setAccessibleName(name(t));
        m_scope->editor()->setAccessibleName(name(t));
    });

    if (m_pulseMode) {
        connect(m_scope, &OscilloscopeWidget::usChanged, m_parameter, &PageParameter::preview);
        connect(m_scope, &OscilloscopeWidget::usChangeEnd, m_parameter, &PageParameter::save);
    } else {
        connect(m_scope, &OscilloscopeWidget::hzChanged, m_parameter, &PageParameter::preview);
        connect(m_scope, &OscilloscopeWidget::hzChangeEnd, m_parameter, &PageParameter::save);
    }
    connect(m_parameter, &PageParameter::shownChanged, this, &ServoSignalPage::showValue);
    connect(m_parameter, &PageParameter::limitsChanged, this, &ServoSignalPage::showValue);
    connect(m_presetButton, &QPushButton::clicked, this, &ServoSignalPage::openPresets);
    setHelp(signal.help, signal.manualPage);
    // A virtual call in a constructor runs this class's version, so a subclass that overrides
    // showValue() must do its own first update. For the same reason the pure virtual presets()
    // must not be called from here.
    showValue();
}

int ServoSignalPage::shownValue() const
{
    return m_parameter->shown();
}

int ServoSignalPage::presetIndex() const
{
    return setup::presetIndex(presets(), shownValue());
}

void ServoSignalPage::setUpperBound(int upper)
{
    m_upper = std::min(upper, m_parameter->max());
    showValue();
}

QString ServoSignalPage::unit() const
{
    return m_pulseMode ? QStringLiteral(" µs") : QStringLiteral(" Hz");
}

void ServoSignalPage::showValue()
{
    // A maximum that has dropped pulls the bound down with it: a bound of 400 under a new maximum
    // of 333 becomes 333.
    m_upper = std::min(m_upper, m_parameter->max());
    if (m_pulseMode)
        m_scope->setPulseWidth(shownValue(), m_parameter->min(), m_upper);
    else
        m_scope->setFrequency(shownValue(), m_parameter->min(), m_upper);
}

void ServoSignalPage::openPresets()
{
    // The QPointer turns null once the dialog is destroyed; until then further clicks open no
    // second one.
    if (m_dialog)
        return;
    m_dialog = new PresetGridDialog(pageTitle(texts()), presets(), unit(), shownValue(), m_parameter->defaultValue(), this);
    // Written also when it is the value shown: the pilot asked for it. A
    // preset outside the parameter's range is refused before anything is
    // sent, and the user is told.
    connect(m_dialog, &PresetGridDialog::chosenValue, m_parameter, [this](int value) { m_parameter->save(value); });
    m_dialog->open();
}
