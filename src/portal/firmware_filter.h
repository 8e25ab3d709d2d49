#pragma once

#include <QList>
#include <QString>

// The feature filter of the firmware list: which feature bits the user has
// ticked, the names of an entry's feature bits and the title of an entry.
// The filter card itself is built by the widgets layer from flagBits().
class FirmwareFilterStrategy
{
public:
    virtual ~FirmwareFilterStrategy() = default;

    // Names of the set bits that this kind knows, ascending by bit, joined by
    // ", "; "" for none. All 64 bits, as the catalogue and the filter rule
    // hold them.
    QString decodeFeatures(qint64 features) const;
    // Title text of a catalogue entry from its description.
    virtual QString formatVersionDisplay(const QString &description) const;

    // The filter's bits in screen order; all unticked when the filter is made.
    const QList<int> &flagBits() const { return m_flagBits; }
    bool isChecked(int bit) const;
    void setChecked(int bit, bool checked);
    // OR of the ticked bits, 0 when none.
    int activeFeatureMask() const { return m_checked; }

protected:
    struct FeatureName
    {
        qint64 bit;
        const char *name;
    };
    FirmwareFilterStrategy(QList<int> flagBits, QList<FeatureName> names);

private:
    QList<int> m_flagBits;
    QList<FeatureName> m_names;
    int m_checked = 0;
};

// Every model but the small one: Tele, Gov, Rescue, Tail motor.
class StandardFirmwareFilter final : public FirmwareFilterStrategy
{
public:
    static constexpr int telemetry = 0x1;
    static constexpr int governor = 0x2;
    static constexpr int rescue = 0x4;
    static constexpr int tailMotor = 0x8;

    StandardFirmwareFilter();
    // "V" and the first "v<major>.<minor>.<patch>" of the description, as
    // written; the description itself when there is none.
    QString formatVersionDisplay(const QString &description) const override;
};

// The small model: Vorlin V4, Rescue, Tail motor.
class LirraFirmwareFilter final : public FirmwareFilterStrategy
{
public:
    static constexpr int special = 0x40;
    static constexpr int rescue = 0x4;
    static constexpr int tailMotor = 0x8;

    LirraFirmwareFilter();
};
