/*
 * Shows the local firmware images and takes in new ones from a folder scan, the file picker and
 * drops on the window. m_files holds the paths and the selection; after a change rebuildRows
 * discards the rows and makes them anew from it, so the rows hold nothing that must be saved.
 * Installing is only signalled to the owner, which uses setLocked to close the controls while it
 * is busy. Drops are listened for between the show and the hide event.
 */
#include "ui/pages/firmware/local_image_view.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "ui/kit/entry_card.h"
#include "ui/kit/icons.h"
#include "ui/kit/qvwidgets.h"
#include "ui/pages/firmware/firmware_context.h"
#include "ui/pages/firmware/view_parts.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The name by which the remove buttons are found again among the rows, for their texts, icons and
// lock.
const QString kRemoveName = QStringLiteral("removeFile");

} // namespace

// Members are initialised in the order the class declares them. m_dropArea must come before m_hint
// and m_rows, and m_hint before its two labels, because each is the parent of the later ones.
LocalImageView::LocalImageView(QWidget *parent)
    : QWidget(parent)
    , m_heading(firmwareViewHeading(this))
    , m_pick(new QToolButton(this))
    , m_dropArea(new QFrame(this))
    , m_hint(new QWidget(m_dropArea))
    , m_hintIcon(new QLabel(m_hint))
    , m_hintText(new QLabel(m_hint))
    , m_rows(new QWidget(m_dropArea))
    , m_install(firmwareInstallButton(this))
{
    setObjectName(QStringLiteral("localView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    m_pick->setObjectName(QStringLiteral("pickFile"));
    m_pick->setIconSize(QSize(26, 26));
    m_pick->setAutoRaise(true);
    top->addWidget(m_heading, 1);
    top->addWidget(m_pick);
    layout->addLayout(top);
    m_dropArea->setObjectName(QStringLiteral("dropArea"));
    m_dropArea->setMinimumHeight(220);
    layout->addWidget(m_dropArea, 1);
    layout->addWidget(m_install, 0, Qt::AlignRight);

    // Shown while the list is empty.
    m_hintIcon->setAlignment(Qt::AlignCenter);
    m_hintText->setObjectName(QStringLiteral("dropHint"));
    m_hintText->setAlignment(Qt::AlignCenter);
    auto *hint = new QVBoxLayout(m_hint);
    hint->addStretch();
    hint->addWidget(m_hintIcon);
    hint->addWidget(m_hintText);
    hint->addStretch();
    // Needed before the first rebuildRows, which fetches this layout from m_rows and relies on it
    // being a QVBoxLayout.
    new QVBoxLayout(m_rows);
    auto *area = new QVBoxLayout(m_dropArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_hint);
    area->addWidget(m_rows);

    connect(m_pick, &QToolButton::clicked, this, &LocalImageView::pick);
    connect(m_install, &QPushButton::clicked, this, &LocalImageView::installRequested);
    showBorder();
    rebuildRows();
}

// Needed besides hideEvent: once this destructor is done, a hide no longer reaches this class, and
// the drop source would keep a listener that is gone.
LocalImageView::~LocalImageView()
{
    stopListening();
}

void LocalImageView::scanFolder(const QString &folder)
{
    if (m_files.scanFolder(folder) > 0)
        rebuildRows();
}

// Also run at the end of rebuildRows, since new remove buttons come without texts. The file name
// is added to the accessible name, so that the buttons of several rows can be told apart.
void LocalImageView::retranslate(const AppLocalizations &t)
{
    m_heading->setText(t.fwLocalFiles());
    m_pick->setToolTip(t.fwSelectFile());
    m_pick->setAccessibleName(t.fwSelectFile());
    m_hintText->setText(t.fwDropHint());
    nameInstallButton(m_install, t);
    for (QToolButton *remove : m_rows->findChildren<QToolButton *>(kRemoveName)) {
        remove->setToolTip(t.fwRemoveFile());
        remove->setAccessibleName(t.fwRemoveFile() + QStringLiteral(": ")
                                  + QFileInfo(remove->property("path").toString()).fileName());
    }
}

// The icons are drawn in fixed colours taken from the palette and theme, so they must be drawn
// again when the palette changes and when rows are new.
void LocalImageView::setIcons()
{
    const QColor ink = palette().color(QPalette::ButtonText);
    m_pick->setIcon(lineIcon(QStringLiteral("folder"), ink));
    drawInstallIcon(m_install);
    QColor faded = currentTheme(this).primary;
    faded.setAlphaF(0.5f);
    m_hintIcon->setPixmap(lineIcon(QStringLiteral("upload_file"), faded).pixmap(72, 72));
    for (QToolButton *remove : m_rows->findChildren<QToolButton *>(kRemoveName))
        remove->setIcon(lineIcon(QStringLiteral("delete_outline"), ink));
}

void LocalImageView::showBorder()
{
    const QColor colour = m_dragging ? currentTheme(this).primary : palette().color(QPalette::Mid);
    // The #dropArea selector keeps the border off the child widgets. The border is 2px in the
    // primary colour while files hover and 1px otherwise.
    m_dropArea->setStyleSheet(QStringLiteral("#dropArea { border: %1px solid %2; border-radius: 10px; }")
                                  .arg(m_dragging ? 2 : 1)
                                  .arg(colour.name()));
}

void LocalImageView::rebuildRows()
{
    QLayout *list = m_rows->layout();
    clearLayout(list);
    // Hint and rows share the drop area, and exactly one of them is made visible.
    m_hint->setVisible(m_files.paths().isEmpty());
    m_rows->setVisible(!m_files.paths().isEmpty());
    for (int i = 0; i < m_files.paths().size(); ++i) {
        const QString path = m_files.paths().at(i);
        auto *removeButton = new QToolButton;
        removeButton->setObjectName(kRemoveName);
        removeButton->setProperty("path", path);
        removeButton->setAutoRaise(true);
        // Rows can be rebuilt while the view is locked, so new buttons take over the lock.
        removeButton->setEnabled(!m_locked);
        // The captured index stays right because a removal or addition rebuilds the rows with new
        // numbers.
        connect(removeButton, &QToolButton::clicked, this, [this, i] { remove(i); });
        // The title is the part after the last slash: "firmware/a.upd" is shown as "a.upd", with
        // the full path beside it.
        list->addWidget(entryCard(m_files.selected() == i, path.section(QLatin1Char('/'), -1), path, removeButton,
                                  [this, i] { select(i); }));
    }
    static_cast<QVBoxLayout *>(list)->addStretch();
    // The new rows' icons and names.
    setIcons();
    retranslate(textsFor(this));
    m_install->setEnabled(m_files.selected().has_value() && !m_locked);
}

void LocalImageView::setLocked(bool locked)
{
    // Remembered, not just applied, for rows built later and for picks, drops and removals.
    // Selecting stays possible; the page reads the selected path once, before it locks the view.
    m_locked = locked;
    m_pick->setEnabled(!locked);
    m_install->setEnabled(m_files.selected().has_value() && !locked);
    for (QToolButton *remove : m_rows->findChildren<QToolButton *>(kRemoveName))
        remove->setEnabled(!locked);
}

void LocalImageView::select(int index)
{
    m_files.select(index);
    rebuildRows();
}

void LocalImageView::remove(int index)
{
    if (m_locked)
        return;
    m_files.remove(index);
    rebuildRows();
}

void LocalImageView::pick()
{
    FirmwareContext *context = FirmwareContext::of(this);
    if (!context || !context->filePicker || m_locked)
        return;
    // The picker may answer after the view has been destroyed, so the callback goes through the
    // guarded pointer. Files that add nothing leave the rows alone.
    QPointer<LocalImageView> self(this);
    const AppLocalizations &t = textsFor(this);
    context->filePicker->pickFiles(t.fwSelectFile(), {t.fwPickerFilter()}, [self](QStringList files) {
        if (self && self->m_files.add(files) > 0)
            self->rebuildRows();
    });
}

void LocalImageView::fileDragHover(bool over)
{
    // Repeated hover calls with the same value do not set the style sheet again.
    if (m_dragging == over)
        return;
    m_dragging = over;
    showBorder();
}

void LocalImageView::filesDropped(const QStringList &paths)
{
    // A drop also ends the hover, so the border is reset even when the lock refuses the files.
    fileDragHover(false);
    if (!m_locked && m_files.add(paths) > 0)
        rebuildRows();
}

void LocalImageView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        setIcons();
        showBorder();
    }
}

// Drops count only while the view is shown: the page's other views take none.
void LocalImageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FirmwareContext *context = FirmwareContext::of(this);
    // m_listening prevents a second registration when show events repeat, and remembers which
    // context to sign off from.
    if (!m_listening && context && context->fileDrops) {
        context->fileDrops->addListener(this);
        m_listening = context;
    }
}

void LocalImageView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stopListening();
    // After signing off no further hover call is to be expected, so the highlight is taken back
    // here.
    fileDragHover(false);
}

// Can be called twice, by a hide and then by the destructor; the second call finds m_listening
// empty and does nothing.
void LocalImageView::stopListening()
{
    if (m_listening && m_listening->fileDrops)
        m_listening->fileDrops->removeListener(this);
    m_listening.clear();
}
