/*
 * Builds the rescue settings pages in their constructors, from blocks per bank or a box of sliders
 * common to the banks. The pitch page also follows its own visibility: entering it asks the device
 * for the measuring position, leaving it gives the position up. A visit counter shared by both
 * steps ties a late answer to the visit that asked for it.
 */
#include "ui/pages/menu/rescue/rescue_pages.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

QString RescIntroPage::title(const AppLocalizations &texts)
{
    return texts.rescIntroTitle();
}

RescIntroPage::RescIntroPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &RescIntroPage::title, parent)
{
    addIntro(&AppLocalizations::rescIntroText);
    GridPickerLayout picker;
    // Three wide tiles a row, so that the German labels break between words.
    picker.content = QSize(540, 400);
    // Six pictures at three a row give two rows.
    picker.columns = 3;
    picker.aspect = 1.1;
    picker.pictureHeight = 70;
    picker.captionLines = 2;
    const PictureChoice::Look look{
        {QStringLiteral("vnplus/rescue/RescueMode_off.png"), QStringLiteral("vnplus/rescue/RescueMode_hover.png"),
         QStringLiteral("vnplus/rescue/RescueMode_Rescue.png"), QStringLiteral("vnplus/rescue/RescueMode_Rescue.png"),
         QStringLiteral("vnplus/rescue/RescueMode_3D.png"), QStringLiteral("vnplus/rescue/RescueMode_3D.png")},
        QSize(250, 90),
        picker,
        &RescIntroPage::title};
    addBankBlocks([this, look](QVContainer *box, int bank) {
        // White in both themes, so the slider's texts take dark grey.
        box->setFillColor(ThemeColors::white);
        // Kept for modeChoice(); at() throws for a bank outside 0 to 2.
        m_modes.at(bank) = pictureChoice(Param::rescueMode, bank, look);
        box->addWidget(m_modes.at(bank));
        SliderOptions options;
        options.textColor = ThemeColors::grey800;
        box->addWidget(parameterSlider(bind(Param::stopGain, bank), &AppLocalizations::rescStabilizationGain, options));
    });
    setHelp(&AppLocalizations::rescIntroHelp, QStringLiteral("Velmora"));
}

// Only the constructor is specialised here; the title comes from the template argument.
template<>
RescParamPage::ContentPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &RescParamPage::title, parent)
{
    addIntro(&AppLocalizations::rescParamIntro);
    addBankBlocks([this](QVContainer *box, int bank) {
        box->addWidget(parameterFlags(bind(Param::rescueFlags, bank), parameterDef(Param::rescueFlags)));
        box->addWidget(editor(Param::maxTilt, bank));
    });
    setHelp(&AppLocalizations::rescParamHelp, QStringLiteral("Velmora"));
}

QString RescPitchPage::title(const AppLocalizations &texts)
{
    return texts.rescPitchTitle();
}

RescPitchPage::RescPitchPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &RescPitchPage::title, parent)
{
    addIntro(&AppLocalizations::rescPitchIntro);
    addBankSliderBoxes({{Param::rescuePitch}, {Param::rescueBoost, Param::rescueBoostTime}});
    setHelp(&AppLocalizations::rescPitchHelp, QStringLiteral("Velmora"));
}

void RescPitchPage::onPageEnter()
{
    // The task is dropped, not awaited: it runs on by itself, so showing the page does not wait
    // for the device.
    MenuPage::onPageEnter();
    (void)enterMeasuringPosition();
}

void RescPitchPage::onPageExit()
{
    MenuPage::onPageExit();
    // Counted before the device is sent away, so that an answer still on its way is already out of
    // date and shows no message.
    ++m_visit;
    enterMenu(MenuType::NO_MENU, MenuPoint::POINT_A);
}

QCoro::Task<> RescPitchPage::enterMeasuringPosition()
{
    // Page and device may be gone after a co_await, so both are held weakly and checked again.
    const QPointer<RescPitchPage> self(this);
    // Entering makes m_visit 1, leaving 2, coming back 3: an answer to visit 1 no longer matches
    // and is dropped.
    const quint64 visit = ++m_visit;
    const QPointer<QvDevice> dev = device();
    if (!dev)
        co_return;
    DeviceAnswer answer = co_await dev->sysEnterMenu(MenuType::PARAMETER_MENU, MenuPoint::POINT_J);
    // Without an answer the device may stand in the position all the same:
    // asked again, it says where it stands.
    if (answer.isUnanswered() && self && dev && visit == m_visit)
        answer = co_await dev->sysEnterMenu(MenuType::PARAMETER_MENU, MenuPoint::POINT_J);
    // A true answer needs no message. self is tested before m_visit, which is a member and goes
    // with the page.
    if (answer || !self || visit != m_visit)
        co_return;
    showMessage(answer.isRefused() ? texts().rescPitchNotMeasuring() : texts().rescPitchUnanswered());
}

template<>
RescueTrimPage::ContentPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &RescueTrimPage::title, parent)
{
    addIntro(&AppLocalizations::flightTrimmingIntro)->setAlignment(Qt::AlignJustify);
    addSliderBox({Param::horizonTrimRoll, Param::horizonTrimPitch})->column()->setContentsMargins(18, 18, 18, 18);
    holdMenuPoint(MenuType::PARAMETER_MENU, MenuPoint::POINT_A);
    setHelp(&AppLocalizations::quicktrimHelp, QStringLiteral("Quicktrim"));
}
