#pragma once

#include "protocol/sys_protocol.h"

#include <QTest>

// Bytes written as hex pairs; spaces are skipped: hex("E1 7C 01").
inline QByteArray hex(const char *pairs)
{
    return QByteArray::fromHex(pairs);
}

// QCOMPARE shows packets with their payload bytes.
inline char *toString(const SysPacket &p)
{
    return QTest::toString(QStringLiteral("%1 %2 crc=%3")
                               .arg(p.toString(), QString::fromLatin1(p.payload().toHex(' ')))
                               .arg(p.appendCrc()));
}
