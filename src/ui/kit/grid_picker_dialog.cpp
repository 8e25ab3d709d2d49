/*
 * Shows choices as a grid of tiles in a modal dialog and reports the highlighted one when OK is
 * pressed. The dialog works out columns and tile size, makes the tiles, then gives them all the
 * same caption room so that their pictures line up. A click on a tile or on the default button
 * only moves the highlight; confirming emits the index and closes. The preset dialog at the end
 * puts numbers in the same grid and turns the index back into a value.
 */
#include "ui/kit/grid_picker_dialog.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/qvwidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// Blends a into b channel by channel, alpha included: t of 0 gives a, 1 gives b.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

// --- GridPickerTile -----------------------------------------------------------------------------

GridPickerTile::GridPickerTile(const GridPickerChoice &choice, const GridPickerLayout &layout, QWidget *parent)
    : QAbstractButton(parent)
    , m_layout(layout)
    , m_ease(new QVariantAnimation(this))
{
    setText(choice.label);
    setAccessibleName(choice.label);
    setToolTip(choice.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    if (!choice.asset.isEmpty())
        m_picture = assetPixmap(choice.asset);
    m_ease->setDuration(animationMs);
    // m_level is how far the highlight has come, from 0 to 1; painting derives border, colour and
    // tint from it.
    connect(m_ease, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_level = v.toDouble();
        update();
    });
}

void GridPickerTile::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setAccessibleDescription(highlighted ? QStringLiteral("✓") : QString());
    m_ease->stop();
    // A hidden tile jumps to its end state, so the highlight set while the dialog is built is
    // complete when it opens.
    if (!isVisible()) {
        m_level = highlighted ? 1 : 0;
        update();
        return;
    }
    // Starts from the level reached so far, so that a highlight reversed halfway turns back
    // without a jump.
    m_ease->setStartValue(m_level);
    m_ease->setEndValue(highlighted ? 1.0 : 0.0);
    m_ease->start();
}

QFont GridPickerTile::captionFont() const
{
    QFont f = font();
    // 13.5 at the text's own scale; pixel sizes are whole, points are not.
    f.setPointSizeF(13.5 * 72.0 / 96.0);
    // A highlighted caption is heavier and so may wrap differently; linesNeeded and captionHeight
    // therefore measure in bold.
    const QFont::Weight highlightWeight = m_layout.boldHighlight ? QFont::Bold : QFont::DemiBold;
    f.setWeight(m_highlighted ? highlightWeight : (m_picture.isNull() ? QFont::Medium : QFont::Normal));
    return f;
}

void GridPickerTile::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    update();
}

QStringList GridPickerTile::captionLines(qreal width) const
{
    return layoutCaption(width, captionFont());
}

// Measures in bold whatever the highlight, so the room reserved from it need not change when the
// highlight moves. The result is at most the layout's captionLines, where layoutCaption stops.
int GridPickerTile::linesNeeded(qreal width) const
{
    QFont widest = captionFont();
    widest.setWeight(QFont::Bold);
    return int(layoutCaption(width, widest).size());
}

void GridPickerTile::setCaptionRoom(int lines)
{
    m_captionRoom = lines;
    update();
}

// Breaks the caption into at most captionLines lines of the given width. A word too long for a
// line is broken inside. Text left over is shown by an ellipsis on the last line.
QStringList GridPickerTile::layoutCaption(qreal width, const QFont &f) const
{
    QTextLayout layout(text(), f);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> spans;  // start, length
    while (spans.size() < m_layout.captionLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides where the line ends, so it must be set before the line's start and
        // length are read and before the next line is made.
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    // Asks for one line more than allowed: if there is one, text was left over.
    const bool cut = layout.createLine().isValid();
    layout.endLayout();

    QStringList lines;
    for (int i = 0; i < spans.size(); ++i) {
        // The last line is given all the remaining text, not just its own span, so that elidedText
        // finds it too wide and cuts it. With two lines allowed and text for three, line two holds
        // the rest, elided.
        if (cut && i == spans.size() - 1)
            lines << QFontMetricsF(f).elidedText(text().mid(spans[i].first).trimmed(), Qt::ElideRight, width);
        else
            lines << text().mid(spans[i].first, spans[i].second).trimmed();
    }
    return lines;
}

void GridPickerTile::paintCaption(QPainter &painter, const QRectF &box) const
{
    const QFont f = captionFont();
    const double lineHeight = QFontMetricsF(f).height() * 1.15;
    const QStringList lines = captionLines(box.width());
    painter.setFont(f);
    // Centres the lines vertically; when they are taller than the box they start at its top
    // instead of above it.
    double y = box.top() + std::max(0.0, (box.height() - lines.size() * lineHeight) / 2);
    for (const QString &line : lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }
}

QRectF GridPickerTile::innerBox() const
{
    return QRectF(rect()).adjusted(m_layout.tilePadding, m_layout.tilePadding, -m_layout.tilePadding,
                                   -m_layout.tilePadding);
}

double GridPickerTile::captionHeight() const
{
    // Room for all the lines, so that every picture of the grid has one size
    // whatever its caption and highlight.
    QFont measureFont = captionFont();
    measureFont.setWeight(QFont::Bold);
    // Until setCaptionRoom gives a positive count, room is kept for the full captionLines.
    const int lines = m_captionRoom > 0 ? std::min(m_captionRoom, m_layout.captionLines) : m_layout.captionLines;
    return lines * QFontMetricsF(measureFont).height() * 1.15;
}

QRectF GridPickerTile::pictureBox() const
{
    if (m_picture.isNull())
        return {};
    const QRectF inner = innerBox();
    // A set pictureHeight is used as far as the tile allows. Otherwise the picture gets what the
    // caption leaves: of an inner height of 120 with a caption of 40, 120 - 40 - 6 = 74. The gap
    // of 6 is the one paintEvent puts above the caption, so the two must change together.
    const double height = m_layout.pictureHeight > 0 ? std::min<double>(m_layout.pictureHeight, inner.height())
                                                     : std::max(0.0, inner.height() - captionHeight() - 6);
    return {inner.left() + m_layout.picturePadding, inner.top(), inner.width() - 2 * m_layout.picturePadding, height};
}

void GridPickerTile::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = currentTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Grows from 1 to highlightBorder with the level: for a border of 3, halfway gives 1 + 2 * 0.5
    // = 2.
    const double borderWidth = 1 + (m_layout.highlightBorder - 1) * m_level;
    const QColor border = mix(ThemeColors::grey400, theme.primary, m_level);
    const QRectF frame = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    painter.setPen(QPen(border, borderWidth));
    QColor fill = m_layout.whiteTiles ? ThemeColors::white : ThemeColors::transparent;
    // The tint replaces the white fill rather than lying over it, so at level 0 such a tile is
    // fully transparent.
    if (m_layout.tintHighlighted)
        fill = ThemeColors::withOpacity(theme.primary, 0.12 * m_level);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, m_layout.tileRadius, m_layout.tileRadius);
    if (hasFocus()) {
        painter.setPen(QPen(ThemeColors::withOpacity(theme.primary, 0.5), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(3, 3, -3, -3), m_layout.tileRadius - 3, m_layout.tileRadius - 3);
    }

    const QRectF inner = innerBox();
    const QColor captionColour = m_layout.whiteTiles ? ThemeColors::lightBodyText : palette().color(QPalette::WindowText);
    painter.setPen(captionColour);
    // Without a picture the caption has the whole inner box and is centred in it.
    if (m_picture.isNull()) {
        paintCaption(painter, inner);
        return;
    }

    const QRectF box = pictureBox();
    QPainterPath clip;
    clip.addRoundedRect(box, 4, 4);
    painter.fillPath(clip, ThemeColors::white);
    // Two less in each direction keeps the picture at least one pixel inside the outline drawn
    // round it.
    QSizeF fitted = QSizeF(m_picture.size()).scaled(box.size() - QSizeF(2, 2), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), fitted);
    target.moveCenter(box.center());
    painter.save();
    painter.setClipPath(clip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
    painter.restore();
    painter.setPen(QPen(ThemeColors::grey600, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 4, 4);

    painter.setPen(captionColour);
    const double captionTop = box.bottom() + 6;
    paintCaption(painter, QRectF(inner.left(), captionTop, inner.width(), std::max(0.0, inner.bottom() - captionTop)));
}

// --- GridPickerDialog ---------------------------------------------------------------------------

GridPickerDialog::GridPickerDialog(const QString &title, QList<GridPickerChoice> choices,
                                   std::optional<int> highlighted, std::optional<int> defaultTile,
                                   GridPickerLayout layout, QWidget *parent)
    : QDialog(parent)
    , m_layout(layout)
    , m_choices(std::move(choices))
    , m_defaultTile(defaultTile)
{
    const AppLocalizations &texts = textsFor(parent);
    // The dialog deletes itself when closed, so callers should take the result from the signal and
    // keep no plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(title);
    setAccessibleName(title);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 16);
    outer->setSpacing(16);

    auto *heading = new QLabel(title, this);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(20);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setWordWrap(true);
    outer->addWidget(heading);

    // Columns: a fixed count, or as many as tiles of at most maxTileWidth need.
    const int width = m_layout.content.width();
    // For a width of 360, tiles of at most 100 and a spacing of 10, 360 / 110 is rounded up to 4
    // columns, and each tile gets (360 - 30) / 4 = 82.
    m_columns = m_layout.columns > 0
        ? m_layout.columns
        : std::max(1, int(std::ceil(double(width) / (m_layout.maxTileWidth + m_layout.spacing))));
    // Rounds up, so a partly filled last row counts: 10 choices in 4 columns make 3 rows.
    const int rows = (int(m_choices.size()) + m_columns - 1) / m_columns;
    int tileWidth = (width - m_layout.spacing * (m_columns - 1)) / m_columns;
    int tileHeight = int(std::lround(tileWidth / m_layout.aspect));
    const bool scrolls = rows * tileHeight + (rows - 1) * m_layout.spacing > m_layout.content.height();
    // The column count stays; the tiles become narrower and, through the aspect, lower. The scroll
    // area's height below is computed from these new sizes.
    if (scrolls) {
        // Leave the scroll bar its room.
        tileWidth = (width - 14 - m_layout.spacing * (m_columns - 1)) / m_columns;
        tileHeight = int(std::lround(tileWidth / m_layout.aspect));
    }

    auto *grid = new QWidget;
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(m_layout.spacing);
    gridLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (int i = 0; i < m_choices.size(); ++i) {
        auto *tile = new GridPickerTile(m_choices[i], m_layout, grid);
        tile->setFixedSize(tileWidth, tileHeight);
        // The tile's place in m_tiles is the index of its choice, which is also what chosen
        // reports.
        connect(tile, &QAbstractButton::clicked, this, [this, i] { selectTile(i); });
        gridLayout->addWidget(tile, i / m_columns, i % m_columns);
        m_tiles.append(tile);
    }
    // The pictures take the room that no caption of this grid needs.
    const qreal captionWidth = tileWidth - 2 * m_layout.tilePadding;
    int captionRoom = 1;
    for (const GridPickerTile *tile : std::as_const(m_tiles))
        captionRoom = std::max(captionRoom, tile->linesNeeded(captionWidth));
    for (GridPickerTile *tile : std::as_const(m_tiles))
        tile->setCaptionRoom(captionRoom);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(grid);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(std::min(m_layout.content.height(), rows * tileHeight + (rows - 1) * m_layout.spacing));
    scroll->setFixedWidth(width);
    scroll->setAccessibleName(title);
    outer->addWidget(scroll);

    auto *actions = new QHBoxLayout;
    m_default = new QPushButton(texts.defaultLabel(), this);
    m_default->setFlat(true);
    m_default->setAccessibleName(texts.defaultLabel());
    // An auto-default button becomes the dialog's default while it has focus; this keeps the Enter
    // key on OK.
    m_default->setAutoDefault(false);
    m_ok = new QPushButton(texts.ok(), this);
    m_ok->setAccessibleName(texts.ok());
    m_ok->setDefault(true);
    actions->addWidget(m_default);
    actions->addStretch();
    actions->addSpacing(8);
    actions->addWidget(m_ok);
    outer->addLayout(actions);
    connect(m_default, &QPushButton::clicked, this, &GridPickerDialog::selectDefault);
    connect(m_ok, &QPushButton::clicked, this, &GridPickerDialog::confirm);

    // Must follow the making of the tiles: highlight checks the index against m_tiles and would
    // drop any index while that is empty.
    highlight(highlighted);
}

// Makes index the only highlighted tile. None, or an index outside the grid, clears the highlight.
void GridPickerDialog::highlight(std::optional<int> index)
{
    if (index && (*index < 0 || *index >= m_tiles.size()))
        index.reset();
    m_highlighted = index;
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setHighlighted(index && *index == i);
}

void GridPickerDialog::selectTile(int index)
{
    highlight(index);
}

// Only moves the highlight; OK is still needed. Without a default tile this clears it, and OK then
// acts as a cancel.
void GridPickerDialog::selectDefault()
{
    highlight(m_defaultTile);
}

void GridPickerDialog::confirm()
{
    const std::optional<int> index = m_highlighted;
    if (!index) {
        reject();
        return;
    }
    // Emitted before accept, so directly connected slots run while the dialog is still open.
    // Without a highlight the dialog is rejected and nothing is emitted.
    emit chosen(*index);
    accept();
}

// --- PresetGridDialog ---------------------------------------------------------------------------

namespace {

// Keeps the order of the presets, so a tile's index is also its preset's. The empty asset makes
// tiles with a caption only.
QList<GridPickerChoice> presetChoices(const QList<int> &presets, const QString &unit)
{
    QList<GridPickerChoice> choices;
    for (int value : presets)
        choices.append({QString(), QString::number(value) + unit});
    return choices;
}

// For presets 10, 20 and 30, the value 20 gives 1, while 25 gives none and so no highlight. Of
// equal presets the first counts.
std::optional<int> positionOf(const QList<int> &presets, int value)
{
    const qsizetype at = presets.indexOf(value);
    return at < 0 ? std::nullopt : std::optional<int>(int(at));
}

} // namespace

// Runs while the base class's arguments are being made, before the dialog is constructed, so it
// must not rely on members. The fixed column count leaves maxTileWidth unused; with a spacing of
// 12, tiles would be (360 - 24) / 3 = 112 wide and 56 high.
GridPickerLayout PresetGridDialog::presetLayout()
{
    GridPickerLayout layout;
    layout.content = QSize(360, 240);
    layout.columns = 3;
    layout.aspect = 2.0;
    layout.tilePadding = 8;
    layout.tileRadius = 10;
    layout.captionLines = 1;
    layout.tintHighlighted = true;
    return layout;
}

PresetGridDialog::PresetGridDialog(const QString &title, const QList<int> &presets, const QString &unit,
                                   int current, int defaultValue, QWidget *parent)
    : GridPickerDialog(title, presetChoices(presets, unit), positionOf(presets, current),
                       positionOf(presets, defaultValue), presetLayout(), parent)
{
    // The lambda keeps its own copy of the list, as it runs after the constructor's argument may
    // be gone. The index is in range because highlight admits no other.
    connect(this, &GridPickerDialog::chosen, this, [this, presets](int index) { emit chosenValue(presets.at(index)); });
}
