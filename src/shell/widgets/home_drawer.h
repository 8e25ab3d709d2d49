#pragma once

#include "ui/pages/page_registry.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QToolButton;
class QVDeviceManager;

// The drawer's content: without a device "Device Info" and "Settings"; with
// one, the device's sections, or the open section's pages while a section of
// two or more pages is shown. Every move goes through the device manager.
class HomeDrawerContent : public QWidget
{
    Q_OBJECT
public:
    HomeDrawerContent(QVDeviceManager &manager, SectionSource sections, std::function<void()> closeDrawer,
                      QWidget *parent = nullptr);

    bool pageListMode() const;
    QListWidget *list() const { return m_list; }
    QToolButton *backTile() const { return m_back; }
    // The texts of the rows in order (a divider row is empty).
    QStringList rowTexts() const;
    // Acts as a click on row.
    void activateRow(int row);

    void rebuild();

private:
    enum class Action { DeviceInfo, Section, Settings, Page, None };
    void addRow(const QString &icon, const QString &text, Action action, int index, bool enabled = true);
    void addDivider();
    void run(Action action, int index);

    QVDeviceManager &m_manager;
    SectionSource m_sections;
    std::function<void()> m_closeDrawer;
    QToolButton *m_back;
    QListWidget *m_list;
};
