/*
 * Lays a dimmed layer with a card over the parent widget and fills it with history rows, an
 * optional active row, a status line and buttons. The panel keeps the row data and the tone beside
 * the widgets made from them: the row setters rebuild only when the data differs, and a palette
 * change rebuilds from what is kept. An event filter on the parent makes the panel follow its
 * size.
 */
#include "ui/pages/menu/receiver/scan_panel.h"

#include "settings/theme_colors.h"
#include "ui/kit/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Judged by the widget's own window colour: a lightness below 128, on a scale to 255, counts as
// dark.
bool darkPalette(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window).lightness() < 128;
}

QColor failureColor(const QWidget *widget)
{
    return darkPalette(widget) ? ThemeColors::darkError : ThemeColors::lightError;
}

QColor successColor(const QWidget *widget)
{
    return darkPalette(widget) ? ThemeColors::green : ThemeColors::green800;
}

// The small spinning indicator of the reading being watched.
class Spinner : public QWidget
{
public:
    explicit Spinner(QWidget *parent) : QWidget(parent), m_turn(new QVariantAnimation(this))
    {
        setFixedSize(18, 18);
        m_turn->setStartValue(0.0);
        m_turn->setEndValue(360.0);
        m_turn->setDuration(900);
        // A count of -1 loops without end. The animation is a child of the spinner, so deleting
        // the row ends it.
        m_turn->setLoopCount(-1);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
        m_turn->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(palette().color(QPalette::Link), 2.2);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        // drawArc() takes sixteenths of a degree and counts counter-clockwise, so the negated
        // angle turns the arc clockwise. At 90 degrees the start is -1440; the span of 4320 is
        // three quarters of the circle.
        const int start = int(-m_turn->currentValue().toDouble() * 16);
        p.drawArc(box, start, 270 * 16);
    }

private:
    QVariantAnimation *m_turn;
};

} // namespace

ScanPanel::ScanPanel(QWidget *parent)
    : QWidget(parent)
    , m_card(new QWidget(this))
    , m_historyColumn(new QVBoxLayout)
    , m_activeColumn(new QVBoxLayout)
    , m_status(new QLabel)
    , m_actions(new QHBoxLayout)
{
    // Without an explicit hide() a child widget appears as soon as its parent is shown.
    hide();
    // Mouse events the panel leaves unhandled, such as moves and releases, stop here instead of
    // passing to the parent.
    setAttribute(Qt::WA_NoMousePropagation);
    // The parent must not be null. The filter reports its later resizes, and setGeometry() below
    // covers the size it already has.
    parent->installEventFilter(this);
    setGeometry(parent->rect());

    m_card->setObjectName(QStringLiteral("scanCard"));
    m_card->setAutoFillBackground(true);
    m_card->setMaximumWidth(kMaxCardWidth);
    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(20, 20, 20, 16);
    card->setSpacing(10);

    auto *history = new QScrollArea(m_card);
    history->setFrameShape(QFrame::NoFrame);
    history->setWidgetResizable(true);
    history->setFixedHeight(kHistoryHeight);
    auto *historyBody = new QWidget(history);
    historyBody->setLayout(m_historyColumn);
    m_historyColumn->setContentsMargins(0, 0, 0, 0);
    m_historyColumn->setSpacing(2);
    // This stretch must remain the column's last item: it pushes the rows to the top, and
    // rebuildHistory() leaves exactly one item standing for it.
    m_historyColumn->addStretch();
    history->setWidget(historyBody);
    card->addWidget(history);

    m_activeColumn->setContentsMargins(0, 0, 0, 0);
    auto *active = new QWidget(m_card);
    active->setMinimumHeight(32);
    active->setLayout(m_activeColumn);
    card->addWidget(active);

    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignCenter);
    QFont statusFont = m_status->font();
    statusFont.setPointSize(14);
    statusFont.setBold(true);
    m_status->setFont(statusFont);
    card->addWidget(m_status);

    m_actions->setContentsMargins(0, 6, 0, 0);
    m_actions->addStretch();
    card->addLayout(m_actions);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch();
    outer->addWidget(m_card, 0, Qt::AlignHCenter);
    outer->addStretch();
    m_card->setMinimumWidth(320);
    paintStatus();
}

// The new row belongs to parent, and the caller puts it into a layout. Its icon is drawn in a
// colour taken from the palette now, so a row has to be built again to follow a theme change.
QWidget *ScanPanel::buildRow(const Row &row, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    auto *line = new QHBoxLayout(widget);
    line->setContentsMargins(4, 3, 4, 3);
    auto *icon = new QLabel(widget);
    const QColor colour = row.mark == Mark::pending ? QColor(ThemeColors::blue)
        : row.mark == Mark::failed                  ? failureColor(this)
                                                    : successColor(this);
    const QString name = row.mark == Mark::pending ? QStringLiteral("sensors")
        : row.mark == Mark::failed                 ? QStringLiteral("close")
                                                   : QStringLiteral("check");
    icon->setPixmap(lineIcon(name, colour, 20).pixmap(20, 20));
    line->addWidget(icon);
    auto *text = new QLabel(row.text, widget);
    QFont font = text->font();
    font.setPointSize(14);
    text->setFont(font);
    line->addWidget(text, 1);
    if (row.mark == Mark::pending)
        line->addWidget(new Spinner(widget));
    return widget;
}

void ScanPanel::setHistory(const QList<Row> &rows)
{
    if (rows == m_history)
        return;
    m_history = rows;
    rebuildHistory();
}

void ScanPanel::rebuildHistory()
{
    // Rows are taken from the front until only the stretch is left. takeAt() merely detaches an
    // item, and deleting the item would not delete its widget, so both are deleted, the widget
    // first while the item can still name it.
    while (m_historyColumn->count() > 1) {
        QLayoutItem *item = m_historyColumn->takeAt(0);
        delete item->widget();
        delete item;
    }
    // Inserting row i at index i keeps the stretch behind the rows: two rows take 0 and 1, and the
    // stretch moves to 2.
    for (qsizetype i = 0; i < m_history.size(); ++i)
        m_historyColumn->insertWidget(int(i), buildRow(m_history.at(i), m_historyColumn->parentWidget()));
}

void ScanPanel::setActive(std::optional<Row> row)
{
    // An unchanged row is left alone, since a rebuild would start its spinner again from 0.
    if (row == m_active)
        return;
    m_active = std::move(row);
    rebuildActive();
}

void ScanPanel::rebuildActive()
{
    // This column has no stretch, so it is emptied completely; takeAt(0) returns null once nothing
    // is left.
    while (QLayoutItem *item = m_activeColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_active)
        m_activeColumn->addWidget(buildRow(*m_active, m_activeColumn->parentWidget()));
}

void ScanPanel::setStatus(const QString &text, Tone tone)
{
    m_status->setText(text);
    // Kept so that paintStatus() can choose the colour again after a palette change.
    m_tone = tone;
    paintStatus();
}

QString ScanPanel::statusText() const
{
    return m_status->text();
}

void ScanPanel::paintStatus()
{
    QPalette pal = m_status->palette();
    // Asks the panel's palette and not the card's, because the card's window colour is set by this
    // very method.
    const bool dark = darkPalette(this);
    pal.setColor(QPalette::WindowText, m_tone == Tone::failure ? failureColor(this)
                     : m_tone == Tone::success              ? successColor(this)
                     : dark                                  ? ThemeColors::darkSecondary
                                                             : ThemeColors::lightSecondary);
    m_status->setPalette(pal);
    QPalette cardPalette = m_card->palette();
    cardPalette.setColor(QPalette::Window, dark ? ThemeColors::darkSurface : ThemeColors::lightSurface);
    m_card->setPalette(cardPalette);
}

QPushButton *ScanPanel::addButton(bool atLeft)
{
    auto *button = new QPushButton(m_card);
    button->setCursor(Qt::PointingHandCursor);
    // The constructor's stretch separates the two groups. A left button goes in at index 0, so a
    // later one stands before an earlier one; right buttons follow in the order of the calls.
    if (atLeft)
        m_actions->insertWidget(0, button);
    else
        m_actions->addWidget(button);
    return button;
}

void ScanPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeColors::withOpacity(ThemeColors::black, 0.45));
    // The card's raised edge.
    p.setRenderHint(QPainter::Antialiasing);
    // Children are painted over their parent, so the card hides the middle of this shape. What
    // shows is 1 pixel at each side and 4 below, as the shape is enlarged and then moved down by
    // 2.
    const QRectF card = QRectF(m_card->geometry()).adjusted(-1, -1, 1, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeColors::withOpacity(ThemeColors::black, 0.25));
    p.drawRoundedRect(card.translated(0, 2), 14, 14);
}

void ScanPanel::mousePressEvent(QMouseEvent *event)
{
    // The page below takes no tap while the scan is shown.
    event->accept();
}

bool ScanPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base filter returns false, so the parent still handles its
    // own resize.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ScanPanel::changeEvent(QEvent *event)
{
    // The rebuild methods are called directly, because setHistory() and setActive() would return
    // early on equal rows. The palettes set on the card and the status label do not come back
    // here, as a palette change is passed to children and not to parents.
    if (event->type() == QEvent::PaletteChange) {
        paintStatus();
        rebuildHistory();
        rebuildActive();
    }
    QWidget::changeEvent(event);
}
