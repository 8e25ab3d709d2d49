/*
 * Draws the swashplate from two sources, the limit as its slider shows it and the servo angles
 * held by the device. Each change of either runs redraw(), which refills the drawing and hands it
 * to the view. The page adds no live view, so it opens its setup step on entry but does not listen
 * to the menu status.
 */
#include "ui/pages/setup/setup_m_limit_page.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "ui/kit/views/qvswashplate.h"
#include "ui/pages/setup/swash_rules.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// The position counts: redraw() puts the angle of entry i at place i of the array for
// limitPoints().
constexpr Param kServoAngles[4] = {Param::servo1Angle, Param::servo2Angle, Param::servo3Angle, Param::servo4Angle};
} // namespace

SetupMCyclicLimitPage::SetupMCyclicLimitPage(QvDevice *device, QWidget *parent)
    : SetupPage(device, parent, MenuPoint::POINT_M)
    , m_view(new QVSwashplateView)
    , m_ring(bind(Param::swashLimit))
{
    QLabel *intro = textLabel([](const AppLocalizations &t) { return t.swashLimitIntro(); });
    intro->setAlignment(Qt::AlignJustify);
    column()->addWidget(intro);
    addBox()->addWidget(m_view);
    m_limit = parameterSlider(m_ring, [](const AppLocalizations &t) { return t.swashLimitTitle(); });
    addBox()->addWidget(m_limit);

    // The ring follows the slider while dragging; the arms follow the servo table.
    connect(m_ring, &PageParameter::shownChanged, this, &SetupMCyclicLimitPage::redraw);
    for (Param angle : kServoAngles) {
        if (Parameter *p = device ? device->parameter(parameterId(angle)) : nullptr)
            connect(p, &Parameter::valueChanged, this, &SetupMCyclicLimitPage::redraw);
    }
    onRetranslate([this](const AppLocalizations &t) { m_view->setAccessibleName(t.swashLimitTitle()); });
    // The connections above report only later changes, so the first picture has to be drawn here.
    redraw();
    setHelp([](const AppLocalizations &t) { return t.swashLimitHelp(); }, QStringLiteral("Setupmenu_G"));
}

QString SetupMCyclicLimitPage::title(const AppLocalizations &texts)
{
    return texts.swashLimitTitle();
}

void SetupMCyclicLimitPage::redraw()
{
    // An angle whose parameter is not found stays empty, which limitPoints() can tell apart from a
    // real angle of 0.
    std::array<std::optional<int>, 4> angles;
    for (int i = 0; i < 4; ++i) {
        if (Parameter *p = device() ? device()->parameter(parameterId(kServoAngles[i])) : nullptr)
            angles.at(i) = p->value();
    }
    m_drawing.points = setup::limitPoints(angles);
    m_drawing.rotation = 0;
    m_drawing.limitMode = true;
    // The shown value is read, not the stored one, so the ring moves before a dragged limit is
    // written.
    m_drawing.ringValue = m_ring->shown();
    m_drawing.labelColor = ThemeColors::black;
    m_view->setPainter(m_drawing);
}
