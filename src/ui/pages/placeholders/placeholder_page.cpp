/*
 * Shows one centred sentence under a framed picture. The sentence is held as a pointer to a member
 * of AppLocalizations, not as text, so retranslate() can fetch it again in the language in force.
 * The constructor fills the label once; a show event fills it again and also subscribes to
 * language changes as soon as a Localization can be found from the page. The two subclasses differ
 * only in the member they pass.
 */
#include "ui/pages/placeholders/placeholder_page.h"

#include "settings/l10n/app_localizations.h"
#include "settings/l10n/localization.h"
#include "settings/theme_colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/qvwidgets.h"
#include "ui/pages/page_registry.h"
#include "ui/pages/sections.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kPictureHeight = 200;
constexpr double kBorderWidth = 3;
constexpr double kFrameRadius = 12;
constexpr double kPictureRadius = 10;

// The picture, scaled to its height, clipped round and framed in grey.
class FramedPicture : public QWidget
{
public:
    explicit FramedPicture(const QString &asset, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_image(assetPath(asset))
    {
        // An image that did not load counts as square, which also avoids dividing by a height of
        // zero. An image of 300 by 200 gives 1.5, so the widget becomes 306 by 206: the picture
        // plus 3 for the frame on either side.
        const double aspect = m_image.isNull() ? 1.0 : double(m_image.width()) / m_image.height();
        const int border = int(kBorderWidth);
        setFixedSize(int(kPictureHeight * aspect) + 2 * border, kPictureHeight + 2 * border);
        setAccessibleName(QStringLiteral("angry_man"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double half = kBorderWidth / 2;
        const QRectF inner = QRectF(rect()).adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth);
        if (!m_image.isNull()) {
            QPainterPath clip;
            clip.addRoundedRect(inner, kPictureRadius, kPictureRadius);
            // The clip must be gone before the frame is drawn, as the frame lies outside the inner
            // rectangle and would be cut away.
            p.save();
            p.setClipPath(clip);
            p.drawImage(inner, m_image);
            p.restore();
        }
        p.setPen(QPen(ThemeColors::grey, kBorderWidth));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the path is inset by half the width, 1.5, to keep the
        // whole stroke inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kFrameRadius, kFrameRadius);
    }

private:
    QImage m_image;
};

} // namespace

PlaceholderPage::PlaceholderPage(Text text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_label(new QLabel)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addStretch();
    column->addWidget(new FramedPicture(QStringLiteral("angry_man.png")), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    column->addWidget(m_label);
    column->addStretch();
    retranslate();
}

QString PlaceholderPage::text() const
{
    return m_label->text();
}

void PlaceholderPage::showEvent(QShowEvent *event)
{
    // The pager may have placed the page in the tree only now.
    if (!m_followingLanguage) {
        // When no Localization is found the flag stays false and the next show tries again. Once
        // connected, the flag prevents a second connection, which would run retranslate() twice
        // per change.
        if (Localization *l10n = Localization::of(this)) {
            connect(l10n, &Localization::changed, this, &PlaceholderPage::retranslate);
            m_followingLanguage = true;
        }
    }
    // Needed at each show, since the language may have changed before the connection was made.
    retranslate();
    QWidget::showEvent(event);
}

void PlaceholderPage::retranslate()
{
    const QString text = (textsFor(this).*m_text)();
    m_label->setText(text);
    m_label->setAccessibleName(text);
}

WorkInProgressPage::WorkInProgressPage(QvDevice *, QWidget *parent)
    : PlaceholderPage(&AppLocalizations::workInProgress, parent)
{
}

UnsupportedDevicePage::UnsupportedDevicePage(QvDevice *, QWidget *parent)
    : PlaceholderPage(&AppLocalizations::unsupportedDevice, parent)
{
}

void registerPlaceholderPages(PageRegistry &registry)
{
    registry.add<WorkInProgressPage>(PageKey::workInProgress);
    registry.add<UnsupportedDevicePage>(PageKey::unsupportedDevice);
}
