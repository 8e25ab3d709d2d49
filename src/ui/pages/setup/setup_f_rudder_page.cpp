#include "ui/pages/setup/setup_f_rudder_page.h"

#include "settings/l10n/app_localizations.h"
#include "device/qvdevice_manager.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SetupFRudderPage::SetupFRudderPage(QvDevice *device, QWidget *parent)
    : SetupPage(device, parent, MenuPoint::POINT_F)
{
    column()->addWidget(textLabel([](const AppLocalizations &t) { return t.rudderControlIntro(); }));
    m_check = addRudderCheck();

    QVContainer *box = addBox();
    QLabel *caption = textLabel([](const AppLocalizations &t) { return t.controlDirection(); });
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    box->addWidget(caption);
    m_direction = parameterToggle(bind(Param::rudderDirection),
                                  [](const AppLocalizations &t) { return t.directionInverted(); },
                                  [](const AppLocalizations &t) { return t.directionNormal(); });
    box->addWidget(m_direction);
    box->column()->setAlignment(m_direction, Qt::AlignHCenter);

    // The arrow keys stand in for the stick in demo mode. A tap on the toggle
    // leaves the keyboard with the page, and arrow keys on a segment reached
    // with Tab move the stick too.
    setFocusPolicy(Qt::StrongFocus);
    for (QPushButton *segment : {m_direction->negativeSegment(), m_direction->positiveSegment()}) {
        segment->setFocusPolicy(Qt::TabFocus);
        segment->installEventFilter(this);
    }
    setHelp([](const AppLocalizations &t) { return t.rudderControlHelp(); }, QStringLiteral("Setupmenu_E"));
}

QString SetupFRudderPage::title(const AppLocalizations &texts)
{
    return texts.rudderControlTitle();
}

void SetupFRudderPage::onLiveData(const MenuStatus &status)
{
    m_check->setRudder(status.value1);
}

bool SetupFRudderPage::eventFilter(QObject *watched, QEvent *event)
{
    // A tap would hand the keyboard to the nearest control that takes it on
    // a click (the page's scroll view): it stays with the page.
    if (event->type() == QEvent::MouseButtonPress)
        setFocus(Qt::MouseFocusReason);
    if (event->type() == QEvent::KeyPress && QVDeviceManager::demoMode()
        && m_check->handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return SetupPage::eventFilter(watched, event);
}

void SetupFRudderPage::keyPressEvent(QKeyEvent *event)
{
    // Key-down and its repeats only; without demo mode the radio moves the stick.
    if (QVDeviceManager::demoMode() && m_check->handleKey(event))
        return;
    SetupPage::keyPressEvent(event);
}

void SetupFRudderPage::showEvent(QShowEvent *event)
{
    SetupPage::showEvent(event);
    setFocus();
}
