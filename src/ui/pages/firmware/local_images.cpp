/*
 * Keeps an ordered list of image paths with an optional selected index, and answers two questions
 * about a device's hardware: whether an image's target fits it and which portal number stands for
 * it. Paths enter through add(), which scanFolder() uses too, so both sources pass the same
 * checks. The selection is either empty or a valid index, a rule that select(), scanFolder() and
 * remove() keep between them.
 */
#include "ui/pages/firmware/local_images.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> LocalImageList::selectedPath() const
{
    if (!m_selected)
        return std::nullopt;
    return m_paths.at(*m_selected);
}

void LocalImageList::select(int index)
{
    // An index outside the list is ignored and the earlier selection stays, so selectedPath() can
    // use at() without a check.
    if (index >= 0 && index < m_paths.size())
        m_selected = index;
}

bool LocalImageList::isImageFile(const QString &path)
{
    // isFile() follows links, so a link to an image counts and a folder never does.
    return path.endsWith(QStringLiteral(".upd"), Qt::CaseInsensitive) && QFileInfo(path).isFile();
}

int LocalImageList::add(const QStringList &paths)
{
    int added = 0;
    for (const QString &path : paths) {
        // Paths are compared as text against the list as it grows, so a repeat within paths is
        // dropped too.
        if (m_paths.contains(path) || !isImageFile(path))
            continue;
        m_paths.append(path);
        ++added;
    }
    return added;
}

int LocalImageList::scanFolder(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    QStringList found;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo &entry : entries)
        found.append(entry.filePath());
    const int added = add(found);
    if (!m_selected && !m_paths.isEmpty())
        m_selected = 0;
    return added;
}

void LocalImageList::remove(int index)
{
    if (index < 0 || index >= m_paths.size())
        return;
    // With 2 selected, removing 0 moves the selection to 1, removing 2 clears it and removing 3
    // leaves it.
    if (m_selected == index)
        m_selected.reset();
    else if (m_selected && *m_selected > index)
        m_selected = *m_selected - 1;
    m_paths.removeAt(index);
}

bool targetHardwareFits(const QString &targetHardware, Hardware hardware)
{
    // "12.1" gives "12"; a text without a point is taken whole.
    const QString first = targetHardware.section(QLatin1Char('.'), 0, 0);
    bool ok = false;
    const int row = first.toInt(&ok, 10);
    // toInt takes a sign and blanks; the row is digits only.
    const bool digitsOnly = !first.isEmpty() && std::all_of(first.begin(), first.end(), [](QChar c) { return c.isDigit(); });
    return ok && digitsOnly && row == int(hardware);
}

int portalDeviceType(Hardware hardware)
{
    switch (hardware) {
    case Hardware::VNPLUS:
        return 4;
    case Hardware::LIRRA:
        return 7;
    case Hardware::VNULTRA:
        return 8;
    case Hardware::TK5100:
        return 2;
    case Hardware::TK5110:
        return 5;
    default:
        return 0;
    }
}
