/*
 * Keeps a parameter's value and limits, with accepts() as the one range test behind setValue().
 */
#include "device/qvdata.h"

QVData::QVData(int id, int min, int max, int def, int value)
    : m_id(id)
    , m_min(min)
    , m_max(max)
    , m_def(def)
    , m_value(value)
{
}

QVData QVData::withDefault(int id, int min, int max, int def)
{
    return QVData(id, min, max, def, def);
}

bool QVData::accepts(int v) const
{
    return v >= m_min && v <= m_max;
}

bool QVData::setValue(int v)
{
    if (!accepts(v))
        return false;
    m_value = v;
    return true;
}

QString QVData::rangeError(int v) const
{
    return QStringLiteral("Value %1 for id:%2  is out of range (%3 to %4)")
        .arg(v)
        .arg(m_id)
        .arg(m_min)
        .arg(m_max);
}

// The old value may lie outside the new limits until setValue() succeeds, so callers follow up at
// once, as Parameter::merge() does.
void QVData::setLimits(int min, int max, int def)
{
    m_min = min;
    m_max = max;
    m_def = def;
}
