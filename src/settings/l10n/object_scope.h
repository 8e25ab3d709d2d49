#pragma once

#include <QObject>

// The nearest T in an object tree: context itself, or a direct child of
// context or of one of its ancestors. The root places its shared, screen-wide
// objects (the text set, the theme) as children of its main window so every
// screen below finds them this way; nullptr outside such a tree.
template<typename T>
T *findInObjectScope(const QObject *context)
{
    for (const QObject *o = context; o; o = o->parent()) {
        if (auto *self = qobject_cast<T *>(const_cast<QObject *>(o)))
            return self;
        if (auto *child = o->findChild<T *>(QString(), Qt::FindDirectChildrenOnly))
            return child;
    }
    return nullptr;
}
