/*
 * Builds the editor from a fixed table: each entry gives one box with a heading and its sliders,
 * all bound to the bank passed in. Texts are held as pointers to translation methods rather than
 * as strings, so they can be looked up again in another language.
 */
#include "ui/pages/menu/parameter/stick_parameter_editor.h"

#include "device/parameters/parameter_defs.h"
#include "settings/l10n/app_localizations.h"

#include <algorithm>

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

struct StickBox {
    PageText heading;
    QList<Param> parameters;
};

// The boxes in screen order. The English "Pitch" is the pitch axis, the
// German "Pitch" the collective.
const QList<StickBox> &stickBoxes()
{
    // Built on the first call and shared by all later editors. A parameter added to an entry gets
    // its slider without further code here.
    static const QList<StickBox> boxes = {
        {&AppLocalizations::axisCollective, {Param::stickPitchMin, Param::stickPitchMax, Param::stickExpoCollective}},
        {&AppLocalizations::axisRoll, {Param::stickRateRoll, Param::stickExpoRoll}},
        {&AppLocalizations::axisPitch, {Param::stickRatePitch, Param::stickExpoPitch}},
        {&AppLocalizations::axisRudder, {Param::stickRateRudder, Param::stickExpoRudder}},
    };
    return boxes;
}

} // namespace

// A bank outside 0 to 2 is moved to the nearest one, so 3 opens bank 2 and -1 opens bank 0. The
// sliders and the title both use the clamped number.
StyleParamsEditDialog::StyleParamsEditDialog(QvDevice *device, int bank, QWidget *parent)
    : OverlayPage(device, parent)
    , m_bank(std::clamp(bank, 0, 2))
{
    QLabel *intro = textLabel(&AppLocalizations::stickParametersIntro);
    QFont introFont = intro->font();
    introFont.setPixelSize(14);
    intro->setFont(introFont);
    column()->addWidget(intro);

    SliderOptions noReset;
    noReset.resetButton = false;
    for (const StickBox &spec : stickBoxes()) {
        QVContainer *box = addBox();
        QLabel *heading = textLabel(spec.heading);
        QFont headingFont = heading->font();
        headingFont.setPixelSize(16);
        headingFont.setBold(true);
        heading->setFont(headingFont);
        box->addWidget(heading);
        for (Param name : spec.parameters) {
            // The lambda keeps its own copy of this method pointer, because it can be called after
            // the loop has ended.
            const ParameterText label = parameterDef(name).label;
            box->addWidget(parameterSlider(bind(name, m_bank), [label](const AppLocalizations &t) { return (t.*label)(); },
                                           noReset));
        }
    }
}

QString StyleParamsEditDialog::pageTitle(const AppLocalizations &texts) const
{
    return bankTitle(m_bank) + QStringLiteral(" - ") + texts.customize();
}
