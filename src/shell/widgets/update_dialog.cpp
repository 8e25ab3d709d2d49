/*
 * Builds a one-off dialog from the version details it is given. The texts are read once during
 * construction, so an open dialog keeps its language. Both buttons close it; the download button
 * first hands the release link to the URL opener.
 */
#include "shell/widgets/update_dialog.h"

#include "settings/l10n/app_localizations.h"
#include "platform/platform_services.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UpdateDialog::UpdateDialog(const VersionInfo &info, UrlOpener &urlOpener, QWidget *parent) : QDialog(parent)
{
    const AppLocalizations &texts = *AppLocalizations::of(parent);
    const QString title = texts.updateAvailableTitle();
    setWindowTitle(title);
    // The dialog deletes itself when closed, so it must be created with new and callers must not
    // keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);

    auto *heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 3);
    heading->setFont(font);
    layout->addWidget(heading);

    auto *version = new QLabel(this);
    version->setObjectName(QStringLiteral("updateVersion"));
    version->setTextFormat(Qt::PlainText);
    version->setText(texts.updateVersionPrefix() + info.latestVersion);
    layout->addWidget(version);

    auto *notes = new QLabel(this);
    notes->setObjectName(QStringLiteral("updateNotes"));
    // Any markup in the notes is shown literally instead of being rendered.
    notes->setTextFormat(Qt::PlainText);
    notes->setWordWrap(true);
    notes->setText(info.releaseNotes);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(notes);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(texts.ok(), QDialogButtonBox::AcceptRole);
    ok->setAccessibleName(texts.ok());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    if (!info.releaseUrlMac.isEmpty()) {
        QPushButton *download = buttons->addButton(texts.updateDownload(), QDialogButtonBox::ActionRole);
        download->setObjectName(QStringLiteral("downloadButton"));
        download->setAccessibleName(download->text());
        download->setDefault(true);
        const std::optional<QUrl> link = info.releaseLink();
        // The link is captured by value because info need not outlive the constructor. The opener
        // is captured by reference and must outlive the dialog. Without a usable link the click
        // just closes the dialog.
        connect(download, &QPushButton::clicked, this, [this, link, &urlOpener] {
            if (link)
                urlOpener.openUrl(*link);
            accept();
        });
    }
    layout->addWidget(buttons);
}
