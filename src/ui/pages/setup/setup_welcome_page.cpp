/*
 * Builds the wizard's opening page from top to bottom in the column that the base class supplies:
 * a picture, then the introduction. Its texts are handed over as functions of the localizations,
 * not as finished strings, so each can be worked out again for another language.
 */
#include "ui/pages/setup/setup_welcome_page.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme_colors.h"
#include "ui/kit/framed_picture.h"

#include <QLabel>
#include <QVBoxLayout>

SetupWelcomePage::SetupWelcomePage(QvDevice *device, QWidget *parent)
    : SetupPage(device, parent, std::nullopt)
{
    setTitleGap(40);
    column()->addSpacing(10);
    auto *picture = new FramedPicture(QStringLiteral("vnplus/setup/smartphone_tarvik.png"), QSize(250, 0),
                                      {ThemeColors::grey, 3, 12, {}, std::nullopt});
    picture->setPictureRadius(10);
    column()->addWidget(picture, 0, Qt::AlignHCenter);
    column()->addSpacing(20);

    QLabel *intro = textLabel([](const AppLocalizations &t) {
        // Justified, 1.4 lines apart.
        QString html = t.welcomeIntro().toHtmlEscaped();
        // Escaping has to come first: a break tag inserted before it would be escaped as well and
        // appear on the page as plain text.
        html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        return QStringLiteral("<div style=\"line-height:140%\" align=\"justify\">%1</div>").arg(html);
    });
    intro->setTextFormat(Qt::RichText);
    QFont f = intro->font();
    f.setPixelSize(15);
    intro->setFont(f);
    intro->setContentsMargins(12, 0, 12, 0);
    column()->addWidget(intro);
    onRetranslate([picture](const AppLocalizations &t) { picture->setAccessibleName(t.welcomeTitle()); });

    setHelp([](const AppLocalizations &t) { return t.welcomeHelp(); }, QStringLiteral("Setupmenu_overview"));
}

QString SetupWelcomePage::title(const AppLocalizations &texts)
{
    return texts.welcomeTitle();
}
