#pragma once

#include "link/serial_platform.h"

#include <memory>

class Scheduler;

// The desktop serial transport over libserialport, loaded at run time from
// $LIBSERIALPORT_PATH or as libserialport.so.0. Reads and writes never block
// the event loop: both follow the port's descriptor through socket notifiers.
// Without the library every connect reports that no port was found.
class SerialNativeImpl final : public SerialPlatform
{
    Q_OBJECT
public:
    explicit SerialNativeImpl(Scheduler &scheduler, QObject *parent = nullptr);
    ~SerialNativeImpl() override;

    QCoro::Task<void> connect(StatusFn status, std::optional<QString> portName = std::nullopt) override;
    QCoro::Task<void> write(QByteArray bytes) override;
    QCoro::Task<void> close() override;
    bool isOpen() const override;
    QStringList listPorts() const override;
    SerialOpenError lastOpenError() const override;

    // Whether libserialport could be loaded.
    bool libraryLoaded() const;

    // A written piece of a frame that the port does not take within this
    // time fails the write.
    static constexpr int kWriteTimeoutMs = 2000;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

std::unique_ptr<SerialNativeImpl> createSerialImpl(Scheduler &scheduler);
