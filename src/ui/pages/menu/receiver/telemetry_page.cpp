/*
 * Builds the settings page from the base's boxes: a picture choice of protocols, then sliders
 * bound to device parameters. The choice edits one byte of a word whose other byte belongs to the
 * SYS port page. The sliders share one helper, which takes binding and number format from the same
 * parameter name.
 */
#include "ui/pages/menu/receiver/telemetry_page.h"

#include "settings/l10n/app_localizations.h"

#include <QLabel>

QString RXTelemPage::title(const AppLocalizations &texts)
{
    return texts.rxTelemTitle();
}

QList<ProtocolWordPage::Protocol> RXTelemPage::protocols()
{
    // The numbers have gaps, so an entry's number is not its place: the fourth entry is 8.
    return {
        {0, QStringLiteral("vnplus/rx/No_telemetry.png"), &AppLocalizations::rxTelemNone},
        {1, QStringLiteral("vnplus/rx/Hobbywing_Platinum.png"), &AppLocalizations::rxTelemHobbywingV4},
        {2, QStringLiteral("vnplus/rx/Hobbywing_Platinum.png"), &AppLocalizations::rxTelemHobbywingV5},
        {8, QStringLiteral("vnplus/rx/Jive_80.png"), &AppLocalizations::rxTelemJive},
        {9, QStringLiteral("vnplus/rx/Kosmik.png"), &AppLocalizations::rxTelemJivePro},
        {12, QStringLiteral("vnplus/rx/YGE.png"), &AppLocalizations::rxTelemYge},
        {16, QStringLiteral("vnplus/rx/Tribunus.png"), &AppLocalizations::rxTelemTribunus},
    };
}

RXTelemPage::RXTelemPage(QvDevice *device, QWidget *parent)
    : ProtocolWordPage(device, &RXTelemPage::title, parent)
{
    enterMenuPointWhenShown(MenuType::RECEIVER_MENU, MenuPoint::POINT_M);
    addIntro(&AppLocalizations::rxTelemIntro)->setAlignment(Qt::AlignJustify);

    GridPickerLayout layout;
    layout.maxTileWidth = 150;
    layout.aspect = 1.0;
    layout.spacing = 8;
    // 0 picks the low byte of the shared word; the SYS port page passes 8 for the high one.
    addProtocolBox(0, protocols(), &RXTelemPage::title, layout, QSize(400, 108), 2);

    addBox()->addWidget(slider(Param::currentCorrection, &AppLocalizations::rxTelemCurrent));

    QVContainer *rpm = addBox();
    QLabel *heading = textLabel(&AppLocalizations::rxTelemRpm);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(16);
    heading->setFont(font);
    rpm->addWidget(heading);
    rpm->addWidget(slider(Param::electricalDivider, &AppLocalizations::rxTelemPoles));
    rpm->addWidget(slider(Param::gearRatio, &AppLocalizations::rxTelemGear));

    setHelp(&AppLocalizations::rxTelemHelp, QStringLiteral("Receiver_M"));
}

QVSlider *RXTelemPage::slider(Param name, PageText caption)
{
    const ParameterDef &def = parameterDef(name);
    SliderOptions options;
    // The formatter lives on in the slider, so def must refer to a definition that outlasts it.
    options.format = [this, &def](int v) { return formatParameter(def, v, texts()); };
    return parameterSlider(bind(name), std::move(caption), std::move(options));
}
