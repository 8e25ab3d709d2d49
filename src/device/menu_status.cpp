/*
 * Decodes a menu-status reply into fields and matches it to a menu point; short replies decode
 * too, with zeros for what is not there.
 */
#include "device/menu_status.h"

MenuStatus MenuStatus::decode(const QByteArray &payload)
{
    MenuStatus status;
    // Must come first: byteAt() and signed16At() read from these bytes.
    status.bytes = payload;
    status.length = int(payload.size());
    status.stateCode = status.byteAt(0);
    status.menuTypeIndex = status.byteAt(1);
    status.menuPointIndex = status.byteAt(2);
    status.flags = status.byteAt(3);
    status.value1 = status.signed16At(4);
    status.value2 = status.signed16At(6);
    return status;
}

int MenuStatus::byteAt(qsizetype at) const
{
    return at >= 0 && at < bytes.size() ? int(uchar(bytes.at(at))) : 0;
}

int MenuStatus::signed16At(qsizetype at) const
{
    // Half a pair reads 0 as a whole: in a 5-byte payload value1 is 0.
    return at >= 0 && at + 1 < bytes.size() ? i16(byteAt(at), byteAt(at + 1)) : 0;
}

bool MenuStatus::isFor(MenuType type, MenuPoint point, int minLength) const
{
    // The length test matters because an empty payload decodes to indexes 0 and 0, which equal
    // NO_MENU and POINT_A.
    return length >= minLength && menuTypeIndex == code(type) && menuPointIndex == code(point);
}
