#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <optional>

class QPushButton;
class QVariantAnimation;

// One tile of a grid picker: a picture (none for a text-only tile) and its
// caption in the current language.
struct GridPickerChoice {
    QString asset;  // below the assets folder, e.g. "vnplus/setup/hor_front.png"; empty: no picture
    QString label;
};

// How a picker lays out its tiles; each page that opens one gives its own.
struct GridPickerLayout {
    QSize content{600, 350};   // the scrolling box of tiles
    int maxTileWidth = 150;    // as many columns as tiles of at most this width fill
    int columns = 0;           // a fixed column count instead (0: from maxTileWidth)
    int spacing = 8;           // between tiles, both directions
    double aspect = 1.1;       // tile width to height
    int tilePadding = 12;
    int tileRadius = 12;
    int pictureHeight = 0;     // the picture box's height; 0: what the caption leaves
    int picturePadding = 5;    // horizontal, around the picture box
    int captionLines = 3;      // more is cut with an ellipsis
    bool tintHighlighted = false;  // highlighted tile also takes a light primary tint
    int highlightBorder = 2;   // the highlighted tile's border width; the others' is 1
    bool boldHighlight = false;    // the highlighted caption bold, not semi-bold
    bool whiteTiles = false;   // tiles on white in both themes, captions in dark text
};

// A tappable tile of a grid picker. Its border eases between the plain and
// the highlighted look in 150 ms.
class GridPickerTile : public QAbstractButton
{
    Q_OBJECT

public:
    GridPickerTile(const GridPickerChoice &choice, const GridPickerLayout &layout, QWidget *parent = nullptr);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // 0 plain .. 1 highlighted, while the look eases between them.
    double highlightLevel() const { return m_level; }

    static constexpr int animationMs = 150;

    QFont captionFont() const;
    // The caption as it is drawn in a box of this width: at most the
    // layout's lines, the last cut with an ellipsis when more would follow.
    QStringList captionLines(qreal width) const;
    // Where the picture goes (empty for a text tile).
    QRectF pictureBox() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF innerBox() const;
    double captionHeight() const;
    void paintCaption(QPainter &painter, const QRectF &box) const;

    const GridPickerLayout &m_layout;
    QPixmap m_picture;
    bool m_highlighted = false;
    double m_level = 0;
    QVariantAnimation *m_ease;
};

// A modal choice among picture tiles (or text tiles). It keeps its own
// highlighted tile: a tap highlights a tile, "Default" highlights the
// default tile (or none when there is none), and "OK" closes the dialog and
// reports the highlighted tile through chosen(). Closing it any other way,
// or "OK" with no tile highlighted, reports nothing.
//
// Opens with open(); the dialog deletes itself when it closes.
class GridPickerDialog : public QDialog
{
    Q_OBJECT

public:
    GridPickerDialog(const QString &title, QList<GridPickerChoice> choices, std::optional<int> highlighted,
                     std::optional<int> defaultTile, GridPickerLayout layout, QWidget *parent);

    std::optional<int> highlighted() const { return m_highlighted; }
    int columns() const { return m_columns; }
    const QList<GridPickerTile *> &tiles() const { return m_tiles; }
    QPushButton *defaultButton() const { return m_default; }
    QPushButton *okButton() const { return m_ok; }

    void selectTile(int index);
    void selectDefault();
    void confirm();

signals:
    void chosen(int index);

private:
    void highlight(std::optional<int> index);

    GridPickerLayout m_layout;
    QList<GridPickerChoice> m_choices;
    QList<GridPickerTile *> m_tiles;
    std::optional<int> m_highlighted;
    std::optional<int> m_defaultTile;
    int m_columns = 1;
    QPushButton *m_default;
    QPushButton *m_ok;
};

// The dialog of fixed preset values (frame rates, pulse widths): three
// columns of text tiles "<value><unit>". It starts on the current value's
// tile (none when the value is not a preset); "Default" highlights the
// default value's tile, or none. Reports the chosen value.
class PresetGridDialog : public GridPickerDialog
{
    Q_OBJECT

public:
    PresetGridDialog(const QString &title, const QList<int> &presets, const QString &unit, int current,
                     int defaultValue, QWidget *parent);

    static GridPickerLayout presetLayout();

signals:
    void chosenValue(int value);
};
