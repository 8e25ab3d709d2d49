#pragma once

#include "device/device_types.h"

#include <QString>
#include <QStringList>

#include <optional>

// The local view's list of firmware image files, each known by its path and
// listed once. Only regular files (or links to one) whose name ends in
// ".upd", in any letter case, are taken: a folder named like an image is not.
// Removing an entry never touches the file.
class LocalImageList
{
public:
    const QStringList &paths() const { return m_paths; }
    std::optional<int> selected() const { return m_selected; }
    std::optional<QString> selectedPath() const;
    void select(int index);

    // Appends each image file of paths that is not listed yet, in order;
    // the selection stays. The number appended.
    int add(const QStringList &paths);
    // Appends the image files of folder (not its subfolders) and selects the
    // first entry when nothing is selected. A missing folder adds nothing.
    int scanFolder(const QString &folder);
    // Removes an entry; the selection follows the file it was on, and is
    // cleared when that file goes.
    void remove(int index);

    static bool isImageFile(const QString &path);

private:
    QStringList m_paths;
    std::optional<int> m_selected;
};

// Whether an image for targetHardware ("2.x", "12.1") fits the device's
// hardware: the number before the point must be the hardware's row, whole.
bool targetHardwareFits(const QString &targetHardware, Hardware hardware);

// The device type the portal knows a hardware by; 0 for a model it has none for.
int portalDeviceType(Hardware hardware);
