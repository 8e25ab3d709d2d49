/*
 * Shows the chosen orientation as a picture and a button caption, and offers the others in a grid.
 * The table kRows ties the parts together: a row's index is the parameter's value, the tile's
 * position in the picker and the index the picker reports back. A choice is only saved; the
 * picture and caption follow when the parameter reports a new shown value. The model selects the
 * picture folder and the label column, while the values mean the same for both.
 */
#include "ui/pages/setup/setup_a_orientation_page.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "ui/kit/framed_picture.h"
#include "ui/kit/grid_picker_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Text = QString (AppLocalizations::*)() const;

// One row of the orientation table; the row number is the parameter's value.
struct Row {
    const char *file;
    Text standard;  // the button names the reference mark
    Text small;     // the LED names it
};

// The order of the rows gives the stored values their meaning, so a row must not be moved. Value
// 3, for example, is vert_inv_front.png, labelled by orientationButtonDownForward or, for the
// small model, orientationLedDownForward. The even rows use the same text in both columns.
constexpr Row kRows[] = {
    {"hor_front.png", &AppLocalizations::orientationHorizontalForward, &AppLocalizations::orientationHorizontalForward},
    {"vert_front.png", &AppLocalizations::orientationButtonUpForward, &AppLocalizations::orientationLedUpForward},
    {"hor_inv_front.png", &AppLocalizations::orientationInvertedForward, &AppLocalizations::orientationInvertedForward},
    {"vert_inv_front.png", &AppLocalizations::orientationButtonDownForward, &AppLocalizations::orientationLedDownForward},
    {"hor_rear.png", &AppLocalizations::orientationHorizontalBackward, &AppLocalizations::orientationHorizontalBackward},
    {"vert_rear.png", &AppLocalizations::orientationButtonUpBackward, &AppLocalizations::orientationLedUpBackward},
    {"hor_inv_rear.png", &AppLocalizations::orientationInvertedBackward, &AppLocalizations::orientationInvertedBackward},
    {"vert_inv_rear.png", &AppLocalizations::orientationButtonDownBackward, &AppLocalizations::orientationLedDownBackward},
};

QString pictureFolder(SetupAOrientationPage::Model model)
{
    return model == SetupAOrientationPage::Model::small ? QStringLiteral("lirra/") : QStringLiteral("vnplus/setup/");
}

} // namespace

QList<GridPickerChoice> SetupAOrientationPage::orientations(Model model, const AppLocalizations &texts)
{
    QList<GridPickerChoice> choices;
    // The label is fetched through the member pointer from the texts passed in, so the list is in
    // one language and has to be built again after a change. For the small model, row 1 gives
    // "lirra/vert_front.png" with the text of orientationLedUpForward.
    for (const Row &row : kRows)
        choices.append({pictureFolder(model) + QLatin1String(row.file),
                        (texts.*(model == Model::small ? row.small : row.standard))()});
    return choices;
}

SetupAOrientationPage::SetupAOrientationPage(QvDevice *device, QWidget *parent, Model model)
    : SetupPage(device, parent, MenuPoint::POINT_A)
    , m_model(model)
    , m_orientation(bind(Param::orientation))
    , m_picture(new FramedPicture(QString(), QSize(0, 76),
                                  {ThemeColors::grey600, 2, 8, QMargins(20, 10, 20, 10), ThemeColors::white}))
    , m_choose(new QPushButton)
{
    column()->addSpacing(20);
    QLabel *intro = textLabel([](const AppLocalizations &t) { return t.orientationIntro(); });
    intro->setAlignment(Qt::AlignHCenter);
    // As wide as the other steps' boxes, so that what is centred stands in the middle.
    intro->setMinimumWidth(kBoxWidth);
    column()->addWidget(intro);
    column()->addSpacing(40);
    column()->addWidget(m_picture, 0, Qt::AlignHCenter);
    column()->addSpacing(20);
    column()->addWidget(m_choose, 0, Qt::AlignHCenter);
    connect(m_choose, &QPushButton::clicked, this, &SetupAOrientationPage::openPicker);
    connect(m_orientation, &PageParameter::shownChanged, this, &SetupAOrientationPage::showOrientation);
    // The caption and the accessible names come from the table and not from a textLabel(), so a
    // language change has to run showOrientation() again.
    onRetranslate([this](const AppLocalizations &) { showOrientation(); });

    setHelp([](const AppLocalizations &t) { return t.orientationHelp(); }, QStringLiteral("Setupmenu_A"));
}

QString SetupAOrientationPage::title(const AppLocalizations &texts)
{
    return texts.orientationTitle();
}

int SetupAOrientationPage::shownOrientation() const
{
    return m_orientation->shown();
}

void SetupAOrientationPage::showOrientation()
{
    // The record holds 0..7 by its range; anything else shows the first row.
    const QList<GridPickerChoice> rows = orientations(m_model, texts());
    // value() checks the index and falls back to its second argument, where at() would need a
    // valid index. It returns a copy, which the const reference keeps alive to the end of the
    // function.
    const GridPickerChoice &row = rows.value(shownOrientation(), rows.first());
    m_picture->setAsset(row.asset);
    m_picture->setAccessibleName(row.label);
    m_choose->setText(row.label);
    m_choose->setAccessibleName(row.label);
}

void SetupAOrientationPage::openPicker()
{
    // While a picker exists, another click does nothing. The QPointer becomes null by itself when
    // the dialog is destroyed, which lets the next click open a new one.
    if (m_picker)
        return;
    // "Default" highlights the first tile, whatever the parameter's default.
    GridPickerLayout layout;
    layout.pictureHeight = 50;
    m_picker = new GridPickerDialog(title(texts()), orientations(m_model, texts()), shownOrientation(), 0, layout,
                                    this);
    connect(m_picker, &GridPickerDialog::chosen, this, [this](int index) {
        // Picking the orientation already shown writes nothing. The comparison uses the value at
        // the moment of choosing, not the one from when the picker was opened, so a change in
        // between is taken into account.
        if (index != shownOrientation())
            m_orientation->save(index);
    });
    m_picker->open();
}
