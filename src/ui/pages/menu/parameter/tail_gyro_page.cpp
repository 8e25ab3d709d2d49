/*
 * Shows the rotor direction as an editor beside a picture that follows the same parameter, with
 * the tail sliders per bank below. showDirection is the one place that changes the picture: the
 * constructor calls it for the first value, and the parameter's change signal calls it from then
 * on.
 */
#include "ui/pages/menu/parameter/tail_gyro_page.h"

#include "settings/l10n/app_localizations.h"
#include "ui/kit/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kPictureWidth = 100;
}

QString ParameterTailPage::title(const AppLocalizations &texts)
{
    return texts.tailParametersTitle();
}

// Value 1 gives the normal picture; any other value gives the reversed one.
QString ParameterTailPage::rotorPicture(int direction)
{
    return direction == 1 ? QStringLiteral("vnplus/param/rotordir_normal.png")
                          : QStringLiteral("vnplus/param/rotordir_reversed.png");
}

ParameterTailPage::ParameterTailPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &ParameterTailPage::title, parent)
{
    addIntro(&AppLocalizations::tailParametersIntro);

    // Caption and toggle on the left, the picture on the right; the row
    // scrolls sideways when the box is too narrow. Each part is made where it
    // goes (see PartsIn).
    QVContainer *box = addBox();
    auto *scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *row = new QWidget(scroll->viewport());
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    {
        // While this object lives, parts are made inside the row. The braces end it before the
        // bank sliders are made further down, which belong to the page and not to the row.
        const PartsIn inRow(this, row);
        rowLayout->addWidget(editor(Param::rotorDirection), 0, Qt::AlignTop);
    }
    rowLayout->addStretch();
    PageParameter *direction = bind(Param::rotorDirection);
    auto *frame = new QVContainer(kPictureWidth, QMargins(2, 2, 2, 2), 1, row);
    frame->setRadius(8);
    m_picture = new QLabel(frame);
    m_picture->setObjectName(QStringLiteral("rotorDirectionPicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    // 94 by 94 pixels, the frame's 100 less 6. showDirection asks for the pixmap in the same size,
    // so the two must change together.
    m_picture->setFixedSize(kPictureWidth - 6, kPictureWidth - 6);
    frame->addWidget(m_picture);
    rowLayout->addWidget(frame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(row);
    // With the vertical scroll bar switched off, a lower area would cut the row with no way to
    // reach the rest.
    scroll->setMinimumHeight(row->sizeHint().height());
    box->addWidget(scroll);

    // The signal below reports changes only, so the picture for the present value is set here.
    showDirection(direction->shown());
    connect(direction, &PageParameter::shownChanged, this, &ParameterTailPage::showDirection);
    onRetranslate([this](const AppLocalizations &t) { m_picture->setAccessibleName(t.rotorDirection()); });

    addBankSliders({Param::tailConsistency, Param::revoPitch, Param::revoCyclic});
    setHelp(&AppLocalizations::quicktrimHelp, QStringLiteral("Quicktrim"));
}

void ParameterTailPage::showDirection(int direction)
{
    const QString asset = rotorPicture(direction);
    // Keeps the path on the label, since a pixmap does not tell which asset it came from.
    m_picture->setProperty("asset", asset);
    m_picture->setPixmap(assetPixmap(asset, QSize(kPictureWidth - 6, kPictureWidth - 6), devicePixelRatioF()));
}
