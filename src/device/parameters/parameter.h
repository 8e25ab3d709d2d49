#pragma once

#include "device/qvdata.h"

#include <QList>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QvDevice;

// What a write does in demo mode: the application's copy only, or a write
// over the link all the same (where a page saves with its own routine; with
// no link it fails).
enum class DemoWrites { storeOnly, toLink };

// When the controls show a value written: as soon as it is sent (the
// standard), or only once the device has taken it.
enum class ShownWhen { sent, taken };

// One parameter of the connected device, shared by everything that shows or
// changes it. Its record (value, limits, default) changes only through this
// object, which tells every listener: a reload from the device, a write, the
// default table. Controls bind to it and follow valueChanged.
class Parameter : public QObject
{
    Q_OBJECT

public:
    Parameter(QvDevice *device, const QVData &record);

    int id() const { return m_record.id(); }
    int value() const { return m_record.value(); }
    int min() const { return m_record.min(); }
    int max() const { return m_record.max(); }
    int def() const { return m_record.def(); }
    const QVData &record() const { return m_record; }
    bool accepts(int value) const { return m_record.accepts(value); }

    // The one way a value is changed. A value outside the limits is refused
    // before anything is sent; in demo mode the value is only stored (unless
    // demo says toLink); else it is stored once the device took it. A write
    // the device did not answer may still have been taken: the record is
    // read back once, and what the device holds is stored. False when the
    // pilot is to be told: the value was refused, the device did not take
    // it, or neither the write nor the read was answered; the value stays
    // the device's and writeFailed(id) tells every control to show latest()
    // again. A write overtaken by a later one before its read came back
    // leaves the telling to the later one.
    QCoro::Task<bool> write(int value, DemoWrites demo = DemoWrites::storeOnly, ShownWhen shown = ShownWhen::sent);
    // Writes that have not ended yet.
    int pendingWrites() const { return m_pending; }
    // What every control of the parameter shows and steps from: the value of
    // the latest write shown when sent while it is on its way, else the
    // device's value. The answers of older writes do not move it, so quick
    // presses on any control never step back.
    int latest() const { return m_latest.value_or(value()); }
    // A value the device took outside write (a page's own save routine, a
    // value captured in a device menu) or one the application alone holds:
    // stored and told as a write's would be, nothing sent. False, unchanged,
    // outside the limits.
    bool hold(int value);

    // A record from the device: new limits, and its value (the default when
    // the device's value lies outside its own limits, which then must hold
    // the default). False, with the record unchanged, when even the default
    // lies outside.
    bool merge(int min, int max, int def, int value);

signals:
    void valueChanged(int value);
    // min, max or the default changed.
    void limitsChanged();
    void writeFailed(int id);
    void latestChanged(int value);

private:
    void store(int value);
    // Tells the listeners what moved since the value and latest() were these.
    void tell(int valueBefore, int latestBefore);
    // Whether the write numbered `number` leaves nothing to tell the pilot.
    QCoro::Task<bool> send(int value, quint64 number);

    QvDevice *m_device;
    QVData m_record;
    int m_pending = 0;
    // The number of the latest write begun.
    quint64 m_writes = 0;
    // The value of latest(), while the write numbered m_latestWrite is on its way.
    std::optional<int> m_latest;
    quint64 m_latestWrite = 0;
};

// The device's parameters by id. It owns them for as long as the device lives;
// pages keep QPointers.
class ParameterModel
{
public:
    explicit ParameterModel(QvDevice *device) : m_device(device) {}

    Parameter *find(int id) const;
    // Records of a default table; an id already present keeps its parameter.
    void add(const std::map<int, QVData> &records);
    // A device record: into the parameter of its id, made when missing (ids
    // outside the default table are kept too). False, nothing taken, when
    // its value and default both lie outside its limits.
    bool merge(int id, int min, int max, int def, int value);

    // Ascending.
    QList<int> ids() const;
    qsizetype size() const { return qsizetype(m_parameters.size()); }
    bool isEmpty() const { return m_parameters.empty(); }

private:
    QvDevice *m_device;
    std::map<int, std::unique_ptr<Parameter>> m_parameters;
};

// The save helper of the pages: writes through the parameter and, once the
// value is stored, calls onSaved (only while context, when given, exists).
// Never shows a message: the caller decides how to tell the user.
QCoro::Task<bool> updateAndSaveParameter(Parameter *parameter, int value, std::function<void()> onSaved = {},
                                         const QObject *context = nullptr);
