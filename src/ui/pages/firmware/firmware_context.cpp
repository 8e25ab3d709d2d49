/*
 * Finds the context by walking up the parent chain, looking only at each object's direct children.
 */
#include "ui/pages/firmware/firmware_context.h"

FirmwareContext *FirmwareContext::of(const QObject *context)
{
    for (const QObject *at = context; at; at = at->parent()) {
        if (auto *found = at->findChild<FirmwareContext *>(QString(), Qt::FindDirectChildrenOnly))
            return found;
    }
    return nullptr;
}
