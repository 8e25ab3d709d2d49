#pragma once

#include "ui/kit/grid_picker_dialog.h"
#include "ui/kit/overlay_page.h"
#include "ui/kit/views/qvswashplate.h"
#include "ui/pages/setup/setup_page.h"
#include "ui/pages/setup/swash_rules.h"

#include <QPointer>

#include <array>
#include <optional>

class QProgressBar;
class QPushButton;

// The choice of the swashplate mixing: the five types as a list of text
// tiles in a box 400 by 280, the one shown preselected, each easing into
// and out of its chosen look. "Default" moves the choice to 120° without
// closing; "OK" closes with the choice (chosenMixing); a dismissed dialog
// chooses nothing.
class MixingDialog : public GridPickerDialog
{
    Q_OBJECT

public:
    MixingDialog(const AppLocalizations &texts, std::optional<setup::SwashMixing> current, QWidget *parent);

    static GridPickerLayout listLayout();

    std::optional<setup::SwashMixing> selection() const;
    void select(setup::SwashMixing mixing);
    GridPickerTile *entry(setup::SwashMixing mixing) const;

signals:
    void chosenMixing(setup::SwashMixing mixing);
};

// The free swashplate layout, opened over the window by the swashplate step
// when the mixing is custom: the virtual rotation, and angle and ratio of
// each of the four servos, each written as it is set.
class CustomServoLayoutPage : public OverlayPage
{
    Q_OBJECT

public:
    CustomServoLayoutPage(QvDevice *device, QWidget *parent);

    QString pageTitle(const AppLocalizations &texts) const override;

    QVSlider *rotation() const { return m_rotation; }
    // Servo 1 to 4.
    QVSlider *angle(int servo) const { return m_angles.at(servo); }
    QVSlider *ratio(int servo) const { return m_ratios.at(servo); }

private:
    QVSlider *m_rotation;
    std::array<QVSlider *, 4> m_angles{};
    std::array<QVSlider *, 4> m_ratios{};
};

// Step G: the swashplate mixing, drawn as the servo layout it gives, with
// the virtual rotation for the fixed types and the custom layout page for a
// free one. The mixing is menu data of the step, read on every entry; the
// page shows what the device holds: a choice the device refused, a failed
// read or a code the page does not know leave the device's mixing (or
// none) on screen, and the pilot is told.
class SetupGSwashplateMixingPage : public SetupPage
{
    Q_OBJECT

public:
    SetupGSwashplateMixingPage(QvDevice *device, QWidget *parent);

    static QString title(const AppLocalizations &texts);
    QString pageTitle(const AppLocalizations &texts) const override { return title(texts); }

    void onPageEnter() override;

    bool isLoading() const { return m_loading; }
    // The mixing on screen; none while unknown.
    std::optional<setup::SwashMixing> shownMixing() const { return m_shown; }
    // The mixing the device was last known to hold.
    std::optional<setup::SwashMixing> heldMixing() const { return m_held; }

    // The controls, for the tests and the gallery.
    QPushButton *mixingButton() const { return m_mixingButton; }
    QPushButton *customizeButton() const { return m_customize; }
    QVSlider *rotation() const { return m_rotation; }
    QVSwashplateView *view() const { return m_view; }
    const SwashplatePainter2D &drawing() const { return m_drawing; }
    MixingDialog *dialog() const { return m_dialog; }
    CustomServoLayoutPage *customPage() const { return m_customPage; }

    void openMixingDialog();
    void choose(setup::SwashMixing mixing);
    void openCustomPage();

protected:
    bool helpAvailable() const override { return !m_loading; }

private:
    QCoro::Task<> readMixing();
    QCoro::Task<> writeMixing(setup::SwashMixing mixing, quint64 pick);
    void showState();
    setup::SwashServos servos() const;

    QWidget *m_content;
    QProgressBar *m_busy;
    QVSwashplateView *m_view;
    QPushButton *m_mixingButton;
    QPushButton *m_customize;
    QWidget *m_rotationBox;
    QVSlider *m_rotation;
    PageParameter *m_rotationParameter;
    SwashplatePainter2D m_drawing;
    QPointer<MixingDialog> m_dialog;
    QPointer<CustomServoLayoutPage> m_customPage;

    bool m_loading = true;
    std::optional<setup::SwashMixing> m_held;
    std::optional<setup::SwashMixing> m_shown;
    quint64 m_reads = 0;
    quint64 m_picks = 0;
};
