/*
 * Builds two pages that repeat one control for each of the four servos: a direction toggle on the
 * first, a centre slider on the second. Their constructors do all the work, and the bound
 * parameters carry the edits from then on. Neither page adds a live view, so SetupPage opens their
 * menu step on entry but does not listen to the status.
 */
#include "ui/pages/setup/setup_servo_steps.h"

#include "settings/l10n/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Between the boxes of the servo centres.
constexpr int kCentreBoxGap = 14;

// "Servo 1" to "Servo 4", the same in both languages.
PageText servoName(int servo)
{
    // servo counts from 0 and must stay below 4, the size of this table.
    static constexpr ParameterText names[4] = {&AppLocalizations::paramServo1Direction, &AppLocalizations::paramServo2Direction,
                                               &AppLocalizations::paramServo3Direction, &AppLocalizations::paramServo4Direction};
    // The function keeps a member pointer instead of a finished text, so each call reads the name
    // from the language it is given. The pointer is captured by value and outlives this call.
    return [name = names[servo]](const AppLocalizations &t) { return (t.*name)(); };
}

} // namespace

// --- H ---------------------------------------------------------------------------------------------

SetupHServoReversePage::SetupHServoReversePage(QvDevice *device, QWidget *parent)
    : SetupPage(device, parent, MenuPoint::POINT_H)
{
    QLabel *intro = textLabel([](const AppLocalizations &t) { return t.servoDirectionsIntro(); });
    intro->setAlignment(Qt::AlignJustify);
    column()->addWidget(intro);
    constexpr Param directions[4] = {Param::servo1Direction, Param::servo2Direction, Param::servo3Direction,
                                     Param::servo4Direction};
    // The index ties the parameter, the caption and the stored toggle to the same servo, so the
    // table above must stay in servo order.
    for (int servo = 0; servo < 4; ++servo)
        m_directions.at(servo) = addDirectionBox(directions[servo], servoName(servo));
    setHelp([](const AppLocalizations &t) { return t.servoDirectionsHelp(); }, QStringLiteral("Setupmenu_G"));
}

QString SetupHServoReversePage::title(const AppLocalizations &texts)
{
    return texts.servoDirectionsTitle();
}

// --- J ---------------------------------------------------------------------------------------------

SetupJServoTrimPage::SetupJServoTrimPage(QvDevice *device, QWidget *parent)
    : SetupPage(device, parent, MenuPoint::POINT_J)
{
    QLabel *intro = textLabel([](const AppLocalizations &t) { return t.servoCenteringIntro(); });
    intro->setAlignment(Qt::AlignJustify);
    column()->addWidget(intro);
    constexpr Param centers[4] = {Param::servo1Center, Param::servo2Center, Param::servo3Center, Param::servo4Center};
    for (int servo = 0; servo < 4; ++servo) {
        // The column already puts its own spacing between two boxes, so only the difference is
        // added: with a spacing of 8 this adds 6 and the gap comes to 14. The first box follows
        // the intro at the normal distance.
        if (servo > 0)
            column()->addSpacing(kCentreBoxGap - column()->spacing());
        PageParameter *parameter = bind(centers[servo]);
        parameter->setResetShownOnSave(true);
        m_centers.at(servo) = parameterSlider(parameter, servoName(servo));
        addBox()->addWidget(m_centers.at(servo));
    }
    setHelp([](const AppLocalizations &t) { return t.servoCenteringHelp(); }, QStringLiteral("Setupmenu_G"));
}

QString SetupJServoTrimPage::title(const AppLocalizations &texts)
{
    return texts.servoCenteringTitle();
}
