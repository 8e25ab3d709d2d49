#include "device/parameters/parameter.h"

#include "device/qvdevice.h"
#include "device/qvdevice_manager.h"

#include <QPointer>

Parameter::Parameter(QvDevice *device, const QVData &record)
    : m_device(device)
    , m_record(record)
{
}

QCoro::Task<bool> Parameter::write(int value, DemoWrites demo, ShownWhen shown)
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
    int latestBefore = latest();
    const quint64 number = ++m_writes;
    if (shown == ShownWhen::sent) {
        m_latest = value;
        m_latestWrite = number;
    }
    ++m_pending;
    tell(m_record.value(), latestBefore);
    const bool held = co_await send(value, number);
    // The parameter goes with its device.
    if (!self)
        co_return false;
    --m_pending;
    // Once the write shown last has ended, every control shows the device's value.
    latestBefore = latest();
    if (number == m_latestWrite)
        m_latest.reset();
    tell(m_record.value(), latestBefore);
    if (!held)
        Q_EMIT writeFailed(id());
    co_return held;
}

QCoro::Task<bool> Parameter::send(int value, quint64 number)
{
    const QPointer<Parameter> self(this);
    const DeviceAnswer answer = co_await m_device->sysWriteEep(id(), value);
    if (!self)
        co_return false;
    if (answer) {
        // The limits may have changed while the write ran (a reload).
        if (!accepts(value))
            co_return false;
        store(value);
        co_return true;
    }
    if (!answer.isUnanswered())
        co_return false;
    // No answer is no refusal: the device may have taken the value (its
    // answer lost or late). Its record says what it holds; a read without an
    // answer leaves that unknown, which is told as a failed write.
    const bool read = co_await m_device->sysReloadParameter(id());
    if (!self || !read)
        co_return false;
    // A later write has taken this one's place: it shows and tells for both.
    co_return number != m_writes || m_record.value() == value;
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
    const int latestBefore = latest();
    m_record.setValue(value);
    tell(before, latestBefore);
}

void Parameter::tell(int valueBefore, int latestBefore)
{
    if (m_record.value() != valueBefore)
        Q_EMIT valueChanged(m_record.value());
    if (latest() != latestBefore)
        Q_EMIT latestChanged(latest());
}

bool Parameter::merge(int min, int max, int def, int value)
{
    if (value < min || value > max)
        value = def;
    if (value < min || value > max)
        return false;
    const bool limits = min != m_record.min() || max != m_record.max() || def != m_record.def();
    const int before = m_record.value();
    const int latestBefore = latest();
    m_record.setLimits(min, max, def);
    m_record.setValue(value);
    // Both told once the record is whole again.
    if (limits)
        Q_EMIT limitsChanged();
    tell(before, latestBefore);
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
    const QPointer<Parameter> alive(parameter);
    const bool saved = co_await parameter->write(value);
    // A write overtaken by a later one may end well without its value stored.
    if (saved && alive && alive->value() == value && onSaved && (!hasReceiver || receiver))
        onSaved();
    co_return saved;
}
