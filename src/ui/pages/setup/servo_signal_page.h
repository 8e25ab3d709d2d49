#pragma once

#include "ui/kit/grid_picker_dialog.h"
#include "ui/pages/setup/setup_page.h"

#include <QPointer>

class OscilloscopeWidget;
class QPushButton;

// The steps that set a servo signal (the swashplate and rudder update rates,
// the rudder centre pulse): the signal drawn in the oscilloscope, whose
// editor edits the parameter, and a dialog of common values. Every finished
// change is written at once.
class ServoSignalPage : public SetupPage
{
    Q_OBJECT

public:
    struct Signal {
        MenuPoint point;
        Param parameter;
        bool pulseMode;  // a pulse width in µs, else a rate in Hz
        PageText intro;
        PageText help;
        QString manualPage;
    };

    ServoSignalPage(QvDevice *device, QWidget *parent, const Signal &signal);

    int shownValue() const;
    // Position of the shown value among the presets, -1 when none.
    int presetIndex() const;
    virtual QList<int> presets() const = 0;
    int upperBound() const { return m_upper; }

    OscilloscopeWidget *scope() const { return m_scope; }
    QPushButton *presetButton() const { return m_presetButton; }
    // The open dialog; nullptr when none is open.
    PresetGridDialog *presetDialog() const { return m_dialog; }

    void openPresets();

protected:
    // Narrows the editor's upper end (never beyond the parameter's maximum).
    void setUpperBound(int upper);
    PageParameter *parameter() const { return m_parameter; }
    QVContainer *scopeBox() const { return m_box; }
    QLabel *intro() const { return m_intro; }
    virtual void showValue();

private:
    QString unit() const;

    bool m_pulseMode;
    PageParameter *m_parameter;
    int m_upper;
    QVContainer *m_box;
    QLabel *m_intro = nullptr;
    OscilloscopeWidget *m_scope;
    QPushButton *m_presetButton;
    QPointer<PresetGridDialog> m_dialog;
};
