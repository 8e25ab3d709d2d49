#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QFrame>
#include <QMargins>
#include <QIcon>
#include <QSlider>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class AppLocalizations;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QVData;
class QvDevice;

// --- Page interfaces ------------------------------------------------------------

// The section pager tells the visible page when it becomes, or stops being,
// the page on screen.
class PageLifecycle
{
public:
    virtual ~PageLifecycle() = default;
    virtual void onPageEnter() = 0;
    virtual void onPageExit() = 0;
};

// The page title in the current language; the drawer reads it.
class HasPageTitle
{
public:
    virtual ~HasPageTitle() = default;
    virtual QString pageTitle(const AppLocalizations &texts) const = 0;
};

// A message that stays on screen with one action for the user, for a
// state the user must not miss and can mend (a command the device did not
// take). Its texts are read in the language of the moment they are shown.
struct StandingMessage {
    using Text = QString (AppLocalizations::*)() const;
    Text text = nullptr;
    Text actionText = nullptr;
    std::function<void()> action;
};

// Where pages send short messages for the user (the shell's snack bar).
// Pages find the nearest one among their ancestors.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(const QString &message) = 0;
    // Keeps message on screen until owner withdraws it or is destroyed; a
    // later message of the same owner takes its place. A sink that keeps no
    // messages shows the text once.
    virtual void showStandingMessage(QObject *owner, const StandingMessage &message);
    virtual void withdrawMessage(QObject *owner);

    // context itself or its nearest ancestor that is a MessageSink; nullptr when none.
    static MessageSink *of(const QObject *context);
};

// The text set of context's tree; German outside the application's tree.
const AppLocalizations &textsFor(const QObject *context);

// --- Parameter writes ---------------------------------------------------------------

// Rounds a slider value for a parameter: halves away from zero (2.5 -> 3, -2.5 -> -3).
int roundParameterValue(double value);

// --- Building blocks ---------------------------------------------------------------------

// The reset button of a slider or of a box of sliders: the restore icon on
// a filled rounded tile of the palette's alternate base, without a border.
// Its owner gives it its size, icon, tooltip and name.
class ResetButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr double kCornerRadius = 8;

    explicit ResetButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The parameter slider row: caption (and optional reset button) above the
// slider, minus button, value text and plus button below. It holds the value
// the page gives it and reports the user's changes: changed() while dragging,
// changed() and changeEnd() together for every finished change (release,
// keys, focused wheel, the minus and plus buttons). The wheel moves it only
// when it has the keyboard focus, so scrolling a page never writes to the device.
//
// Only the parts a pilot operates are widgets; the caption and the value text
// are painted and the parts placed by hand. A page holds dozens of these rows,
// and every widget and layout more costs each of them its styling, layout and
// show when the page is built.
class QVSlider : public QWidget
{
    Q_OBJECT

public:
    explicit QVSlider(QWidget *parent = nullptr);

    void setLabel(const QString &label);
    // The caller keeps value within min..max.
    void setRange(double min, double max);
    // Slider steps; none: the span rounded when it is above 0, else continuous.
    void setDivisions(std::optional<int> divisions);
    void setValue(double value);
    void setValueText(const QString &text);
    void setValueBold(bool bold);
    // Shows the reset button with its tooltip; an empty tooltip hides it.
    void setResetTooltip(const QString &tooltip);
    // Caption and value text colour; none follows the theme's body text.
    void setTextColor(std::optional<QColor> color);

    QString label() const;
    double min() const { return m_min; }
    double max() const { return m_max; }
    double value() const { return m_value; }
    QString valueText() const;
    // The steps in effect; 0 for a continuous slider.
    int effectiveDivisions() const;
    bool hasResetButton() const;
    bool canDecrease() const;
    bool canIncrease() const;
    QColor resolvedTextColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The parts, for pages that arrange focus and for tests.
    QSlider *slider() const { return m_slider; }
    QToolButton *minusButton() const { return m_minus; }
    QToolButton *plusButton() const { return m_plus; }
    QToolButton *resetButton() const { return m_reset; }

signals:
    void changed(double value);
    void changeEnd(double value);
    void resetRequested();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the parts go at the current width.
    struct Geometry {
        QRect caption;
        QRect reset;
        QRect slider;
        QRect minus;
        QRect value;
        QRect plus;
        int height = 0;
    };
    // What the layout of the row measures; kept until the style or font changes.
    struct PartHints {
        QSize slider;
        QSize minus;
        QSize plus;
        QFontMetrics captionMetrics;
        QFontMetrics valueMetrics;
    };
    const PartHints &partHints() const;
    Geometry geometryFor(int width) const;
    void placeParts();
    // After a change of what the row shows: a new size for the layout above
    // only when the row's size hint moved, else the parts placed anew.
    void partsChanged();
    QFont captionFont() const;
    QFont valueFont() const;
    bool hasCaptionRow() const;
    void step(double delta);
    void syncSlider();
    void applyTextColor();
    double valueAtPosition(int position) const;
    int positionSteps() const;

    QString m_caption;
    QString m_valueText;
    bool m_valueBold = false;
    QRect m_captionRect;
    QRect m_valueRect;
    QToolButton *m_reset;
    QSlider *m_slider;
    QToolButton *m_minus;
    QToolButton *m_plus;
    mutable QSize m_hint;
    QColor m_iconColor;
    mutable std::optional<PartHints> m_partHints;
    double m_min = 0;
    double m_max = 0;
    double m_value = 0;
    std::optional<int> m_divisions;
    std::optional<QColor> m_textColor;
};

// The bordered, rounded box that frames a group of controls.
class QVContainer : public QFrame
{
    Q_OBJECT

public:
    // A width of 0 or less lets the box take the width its layout gives it.
    QVContainer(double width, QMargins padding, double borderWidth, QWidget *parent = nullptr);

    void addWidget(QWidget *widget);
    QVBoxLayout *column() const { return m_column; }
    void setRadius(double radius);
    // Background fill; none is transparent.
    void setFillColor(std::optional<QColor> color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_column;
    double m_borderWidth;
    double m_radius = 12;
    std::optional<QColor> m_fill;
};

// The bold header above a flight-mode bank block.
class QVBankLabel : public QWidget
{
    Q_OBJECT

public:
    explicit QVBankLabel(const QString &text, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_label;
};

// The two-segment toggle for parameters that are 1 or -1: left the negative
// segment (red when active), right the positive one (blue when active).
// It shows the value the page gives it and reports taps as +1 or -1.
class RadioButtonBox : public QWidget
{
    Q_OBJECT

public:
    explicit RadioButtonBox(QWidget *parent = nullptr);

    // 1 selects the positive segment, any other value the negative one.
    void setValue(int value);
    int value() const { return m_value; }
    void setLabels(const QString &negative, const QString &positive);
    // When off, taps do nothing.
    void setTapsEnabled(bool enabled);

    QPushButton *negativeSegment() const { return m_negative; }
    QPushButton *positiveSegment() const { return m_positive; }

signals:
    void changed(int value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void tapped(int value);
    void restyle();

    QPushButton *m_negative;
    QPushButton *m_positive;
    int m_value = -1;
    bool m_tapsEnabled = true;
};

// The warning badge over a live view while the device sends no live data.
class UninitializedWarningOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit UninitializedWarningOverlay(QWidget *parent = nullptr);
    void retranslate(const AppLocalizations &texts);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_icon;
    QLabel *m_title;
    QLabel *m_detail;
};
