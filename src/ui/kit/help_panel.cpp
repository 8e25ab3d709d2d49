/*
 * Builds the help panel's widgets and resolves the manual links it shows. Panel construction turns
 * each section into a wrapped text and a link button, and a click runs the callback that the
 * section brought along, so the panel itself knows no address. The free functions serve the other
 * end of that path: one picks the manual's language, one joins the page address, and one checks an
 * address before handing it to the opener.
 */
#include "ui/kit/help_panel.h"

#include "ui/kit/icons.h"
#include "settings/l10n/app_localizations.h"
#include "platform/platform_services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

QString manualLanguageCode(const AppLocalizations &texts)
{
    return texts.languageCode() == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("de");
}

// Plain concatenation: baseUrl has to end where "index.php" can follow, and pageTitle goes in
// unescaped. The language appears twice, as the page's suffix and as the interface language, so
// "Setup" with "de" ends in "Setup/de&setlang=de".
QString manualPageAddress(const QString &baseUrl, const QString &pageTitle, const QString &languageCode)
{
    return baseUrl + QStringLiteral("index.php?title=Manuals:ZUZav:") + pageTitle + QLatin1Char('/') + languageCode
        + QStringLiteral("&setlang=") + languageCode;
}

void openAddress(UrlOpener &opener, const QString &address)
{
    if (address.isEmpty())
        return;
    const QUrl url(address, QUrl::TolerantMode);
    // A relative text such as "manual/start" parses as a valid URL but has no scheme, so it is
    // dropped here too.
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    opener.openUrl(url);
}

ManualOpener *ManualOpener::of(const QObject *context)
{
    // ManualOpener is not a QObject, hence the dynamic_cast at each step up. A null context skips
    // the loop and gives nullptr.
    for (auto *o = const_cast<QObject *>(context); o; o = o->parent()) {
        if (auto *opener = dynamic_cast<ManualOpener *>(o))
            return opener;
    }
    return nullptr;
}

PageHelpDrawer::PageHelpDrawer(const AppLocalizations &texts, const QString &helpText,
                               std::function<void()> openManual, QWidget *extra, QWidget *parent)
    : PageHelpDrawer(texts, {HelpSection{helpText, texts.onlineManual(), std::move(openManual)}}, extra, parent)
{
}

PageHelpDrawer::PageHelpDrawer(const AppLocalizations &texts, const QList<HelpSection> &sections, QWidget *extra,
                               QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 24);
    outer->setSpacing(12);

    auto *title = new QLabel(texts.help(), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    outer->addWidget(title);

    auto *scroll = new QScrollArea(this);
    // The body follows the viewport's width, which lets the word-wrapped labels break their lines
    // to fit.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    for (const HelpSection &section : sections) {
        auto *text = new QLabel(body);
        text->setTextFormat(Qt::PlainText);
        text->setText(section.text);
        text->setWordWrap(true);
        QFont textFont = text->font();
        textFont.setPointSize(14);
        text->setFont(textFont);
        column->addWidget(text);

        auto *link = new QPushButton(lineIcon(QStringLiteral("link"), palette().color(QPalette::Link), 18),
                                     section.linkCaption, body);
        link->setObjectName(QStringLiteral("onlineManualLink"));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setAccessibleName(section.linkCaption);
        QFont linkFont = link->font();
        linkFont.setUnderline(true);
        link->setFont(linkFont);
        // The callback is copied into the lambda because sections is the caller's list and may be
        // gone by the time of a click. An empty callback makes the click do nothing.
        connect(link, &QPushButton::clicked, this, [open = section.openLink] {
            if (open)
                open();
        });
        auto *linkRow = new QHBoxLayout;
        linkRow->addWidget(link);
        linkRow->addStretch();
        column->addLayout(linkRow);
    }

    // The added widget moves into the scrolled body, which owns it from then on.
    if (extra) {
        extra->setParent(body);
        column->addSpacing(24);
        column->addWidget(extra, 0, Qt::AlignLeft);
    }
    column->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
}
