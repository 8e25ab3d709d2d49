#include "device/parameters/parameter.h"

#include "device/qvdevice.h"
#include "device/qvdevice_manager.h"

#include <QPointer>

Parameter::Parameter(QvDevice *device, const QVData &record)
    : m_device(device)
    , m_record(record)
{
}

QCoro::Task<bool> Parameter::write(int value, DemoWrites demo)
{
    const QPointer<Parameter> self(this);
    if (!accepts(value)) {
        Q_EMIT writeFailed(id());
        co_return false;
    }
    // The demo device has no link: its values live in the application only.
    if (QVDeviceManager::demoMode() && demo == DemoWrites::storeOnly) {
        store(value);
        co_return true;
    }
    ++m_pending;
    const bool written = co_await m_device->sysWriteEep(id(), value);
    // The parameter goes with its device.
    if (!self)
        co_return false;
    --m_pending;
    // The limits may have changed while the write ran (a reload).
    if (written && accepts(value)) {
        store(value);
        co_return true;
    }
    Q_EMIT writeFailed(id());
    co_return false;
}

bool Parameter::hold(int value)
{
    if (!accepts(value))
        return false;
    store(value);
    return true;
}

void Parameter::store(int value)
{
    const int before = m_record.value();
    m_record.setValue(value);
    if (m_record.value() != before)
        Q_EMIT valueChanged(m_record.value());
}

bool Parameter::merge(int min, int max, int def, int value)
{
    if (value < min || value > max)
        value = def;
    if (value < min || value > max)
        return false;
    const bool limits = min != m_record.min() || max != m_record.max() || def != m_record.def();
    const int before = m_record.value();
    m_record.setLimits(min, max, def);
    m_record.setValue(value);
    // Both told once the record is whole again.
    if (limits)
        Q_EMIT limitsChanged();
    if (m_record.value() != before)
        Q_EMIT valueChanged(m_record.value());
    return true;
}

// --- ParameterModel ----------------------------------------------------------------

Parameter *ParameterModel::find(int id) const
{
    const auto it = m_parameters.find(id);
    return it == m_parameters.end() ? nullptr : it->second.get();
}

void ParameterModel::add(const std::map<int, QVData> &records)
{
    for (const auto &[id, record] : records) {
        if (!m_parameters.count(id))
            m_parameters.emplace(id, std::make_unique<Parameter>(m_device, record));
    }
}

bool ParameterModel::merge(int id, int min, int max, int def, int value)
{
    if (Parameter *p = find(id))
        return p->merge(min, max, def, value);
    auto made = std::make_unique<Parameter>(m_device, QVData(id, min, max, def, def));
    if (!made->merge(min, max, def, value))
        return false;
    m_parameters.emplace(id, std::move(made));
    return true;
}

QList<int> ParameterModel::ids() const
{
    QList<int> ids;
    ids.reserve(size());
    for (const auto &entry : m_parameters)
        ids.append(entry.first);
    return ids;
}

// --- Save helper ---------------------------------------------------------------------

QCoro::Task<bool> updateAndSaveParameter(Parameter *parameter, int value, std::function<void()> onSaved,
                                         const QObject *context)
{
    if (!parameter)
        co_return false;
    const QPointer<const QObject> receiver(context);
    const bool hasReceiver = context != nullptr;
    const bool saved = co_await parameter->write(value);
    if (saved && onSaved && (!hasReceiver || receiver))
        onSaved();
    co_return saved;
}
