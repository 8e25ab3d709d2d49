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

QString ParameterTailPage::rotorPicture(int direction)
{
    return direction == 1 ? QStringLiteral("vnplus/param/rotordir_normal.png")
                          : QStringLiteral("vnplus/param/rotordir_reversed.png");
}

ParameterTailPage::ParameterTailPage(QvDevice *device, QWidget *parent)
    : MenuPage(device, &ParameterTailPage::title, parent)
    , m_picture(new QLabel)
{
    addIntro(&AppLocalizations::tailParametersIntro);

    // Caption and toggle on the left, the picture on the right; the row
    // scrolls sideways when the box is too narrow.
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(editor(Param::rotorDirection), 0, Qt::AlignTop);
    rowLayout->addStretch();
    PageParameter *direction = bind(Param::rotorDirection);
    m_picture->setObjectName(QStringLiteral("rotorDirectionPicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFixedSize(kPictureWidth - 6, kPictureWidth - 6);
    auto *frame = new QVContainer(kPictureWidth, QMargins(2, 2, 2, 2), 1);
    frame->setRadius(8);
    frame->addWidget(m_picture);
    rowLayout->addWidget(frame);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(row);
    scroll->setMinimumHeight(row->sizeHint().height());
    addBox()->addWidget(scroll);

    showDirection(direction->shown());
    connect(direction, &PageParameter::shownChanged, this, &ParameterTailPage::showDirection);
    onRetranslate([this](const AppLocalizations &t) { m_picture->setAccessibleName(t.rotorDirection()); });

    addBankSliders({Param::tailConsistency, Param::revoPitch, Param::revoCyclic});
    setHelp(&AppLocalizations::quicktrimHelp, QStringLiteral("Quicktrim"));
}

void ParameterTailPage::showDirection(int direction)
{
    const QString asset = rotorPicture(direction);
    m_picture->setProperty("asset", asset);
    m_picture->setPixmap(assetPixmap(asset, QSize(kPictureWidth - 6, kPictureWidth - 6), devicePixelRatioF()));
}
