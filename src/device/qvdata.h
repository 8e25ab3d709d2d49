#pragma once

#include <QString>

// One device parameter. The limits come from the device's record (or the
// model's default table); the value only ever changes within them, so a
// rejected value is refused before anything is sent or stored.
class QVData
{
public:
    // Creation sets all fields as given, without a range check.
    QVData(int id, int min, int max, int def, int value);
    // A record whose value is its default (the default tables).
    static QVData withDefault(int id, int min, int max, int def);

    int id() const { return m_id; }
    int min() const { return m_min; }
    int max() const { return m_max; }
    int def() const { return m_def; }
    int value() const { return m_value; }

    // True when min <= v <= max.
    bool accepts(int v) const;
    // Stores v when accepted; otherwise leaves the value unchanged and gives false.
    bool setValue(int v);
    // "Value v for id:id  is out of range (min to max)" for a refused value.
    QString rangeError(int v) const;

    // New limits from a device record; the value is left for setValue.
    void setLimits(int min, int max, int def);

private:
    int m_id;
    int m_min;
    int m_max;
    int m_def;
    int m_value;
};
