/*
 * Builds the page from sliders bound to parameters: the two throws share one travel box and the
 * centre has a box of its own. All the wiring is done in the constructor, and value changes need
 * no handling in this class.
 */
#include "ui/pages/setup/setup_e_rudder_page.h"

#include "settings/l10n/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

SetupERudderPage::SetupERudderPage(QvDevice *device, QWidget *parent)
    : SetupPage(device, parent, MenuPoint::POINT_F)
{
    column()->addWidget(textLabel([](const AppLocalizations &t) { return t.rudderServoIntro(); }));

    SliderOptions throwOptions;
    // The throws get no reset buttons of their own; addTravelBox() returns a single one for the
    // pair.
    throwOptions.resetButton = false;
    PageParameter *left = bind(Param::rudderThrowLeft);
    PageParameter *right = bind(Param::rudderThrowRight);
    QVContainer *travel = addBox();
    {
        // The braces end this PartsIn before the one for the centre box is made.
        const PartsIn inBox(this, travel);
        m_left = parameterSlider(left, [](const AppLocalizations &t) { return t.throwLeft(); }, throwOptions);
        m_right = parameterSlider(right, [](const AppLocalizations &t) { return t.throwRight(); }, throwOptions);
    }
    m_travelReset = addTravelBox(travel, m_left, left, m_right, right);

    QVContainer *centre = addBox();
    const PartsIn inBox(this, centre);
    m_centre = parameterSlider(bind(Param::rudderTrim), [](const AppLocalizations &t) { return t.servoCenter(); });
    centre->addWidget(m_centre);

    setHelp([](const AppLocalizations &t) { return t.rudderServoHelp(); }, QStringLiteral("Setupmenu_E"), true);
}

QString SetupERudderPage::title(const AppLocalizations &texts)
{
    return texts.rudderServoTitle();
}
