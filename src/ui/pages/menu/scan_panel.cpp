#include "ui/pages/menu/scan_panel.h"

#include "settings/theme_colors.h"
#include "ui/kit/icons.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

// --- ScanPanel -------------------------------------------------------------------------------------

ScanPanel::ScanPanel(QWidget *page)
    : QWidget(page)
    , m_card(new QWidget(this))
    , m_column(new QVBoxLayout(m_card))
{
    setObjectName(QStringLiteral("scanPanel"));
    // Clicks stop here: the page below waits until the panel closes.
    setAttribute(Qt::WA_NoMousePropagation);
    m_card->setObjectName(QStringLiteral("scanCard"));
    m_card->setAutoFillBackground(true);
    m_card->setMaximumWidth(kCardMaxWidth);
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(ThemeColors::withOpacity(ThemeColors::black, 0.4));
    m_card->setGraphicsEffect(shadow);
    m_column->setContentsMargins(20, 20, 20, 16);
    m_column->setSpacing(10);
    auto *centre = new QVBoxLayout(this);
    centre->addStretch();
    centre->addWidget(m_card, 0, Qt::AlignHCenter);
    centre->addStretch();
    page->installEventFilter(this);
    hide();
}

void ScanPanel::open()
{
    fitPage();
    show();
    raise();
}

void ScanPanel::close()
{
    hide();
}

void ScanPanel::fitPage()
{
    if (QWidget *page = parentWidget())
        setGeometry(page->rect());
    m_card->setFixedWidth(std::min(kCardMaxWidth, std::max(0, width() - 32)));
}

bool ScanPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitPage();
    return QWidget::eventFilter(watched, event);
}

void ScanPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeColors::withOpacity(ThemeColors::black, 0.54));
}

// --- ScanSpinner ------------------------------------------------------------------------------------

ScanSpinner::ScanSpinner(QWidget *parent)
    : QWidget(parent)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(sizeHint());
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_turn->start();
}

void ScanSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ThemeColors::blue, 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
    const int start = int(m_turn->currentValue().toDouble() * 16);
    p.drawArc(ring, -start, 270 * 16);
}

// --- ScanRow -----------------------------------------------------------------------------------------

ScanRow::ScanRow(ScanIndicator indicator, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_indicator(indicator)
    , m_text(new QLabel(text))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    auto *icon = new QLabel;
    const auto draw = [icon](const QString &name, QColor colour) {
        icon->setPixmap(lineIcon(name, colour, 20).pixmap(20, 20));
    };
    switch (indicator) {
    case ScanIndicator::pending: draw(QStringLiteral("sensors"), ThemeColors::blue); break;
    case ScanIndicator::failed: draw(QStringLiteral("close"), ThemeColors::red); break;
    case ScanIndicator::success: draw(QStringLiteral("check"), ThemeColors::green); break;
    }
    m_text->setWordWrap(true);
    row->addWidget(icon);
    row->addWidget(m_text, 1);
    if (indicator == ScanIndicator::pending)
        row->addWidget(new ScanSpinner);
    setAccessibleName(text);
}

QString ScanRow::text() const
{
    return m_text->text();
}

// --- ScanHistory -------------------------------------------------------------------------------------

ScanHistory::ScanHistory(QWidget *parent)
    : QScrollArea(parent)
{
    setFixedHeight(96);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto *list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch();
    setWidget(list);
}

void ScanHistory::prepend(ScanIndicator indicator, const QString &text)
{
    m_rows->insertWidget(0, new ScanRow(indicator, text));
    verticalScrollBar()->setValue(0);
}

void ScanHistory::clear()
{
    for (ScanRow *row : widget()->findChildren<ScanRow *>(Qt::FindDirectChildrenOnly))
        delete row;
}

QStringList ScanHistory::texts() const
{
    QStringList out;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (auto *row = qobject_cast<ScanRow *>(m_rows->itemAt(i)->widget()))
            out.append(row->text());
    }
    return out;
}
