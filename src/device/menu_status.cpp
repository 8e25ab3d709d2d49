#include "device/menu_status.h"

MenuStatus MenuStatus::decode(const QByteArray &payload)
{
    const auto byte = [&payload](qsizetype at) { return at < payload.size() ? int(uchar(payload.at(at))) : 0; };
    const auto signed16 = [&](qsizetype at) { return at + 1 < payload.size() ? i16(byte(at), byte(at + 1)) : 0; };
    MenuStatus status;
    status.length = int(payload.size());
    status.stateCode = byte(0);
    status.menuTypeIndex = byte(1);
    status.menuPointIndex = byte(2);
    status.flags = byte(3);
    status.value1 = signed16(4);
    status.value2 = signed16(6);
    return status;
}

bool MenuStatus::isFor(MenuType type, MenuPoint point, int minLength) const
{
    return length >= minLength && menuTypeIndex == code(type) && menuPointIndex == code(point);
}
