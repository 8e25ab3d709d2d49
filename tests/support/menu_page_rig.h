#pragma once

// A device with a model's full parameter table behind the fake link, and the
// shell's part for the pages (language, message bar, manual), for the tests
// of the menu pages.

#include "device/models/vnplus_data.h"
#include "device/qvdevice_manager.h"
#include "settings/l10n/localization.h"
#include "ui/kit/device_page.h"
#include "ui/kit/help_panel.h"
#include "ui/kit/qvwidgets.h"

#include "fake_qvdevice.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

class MenuPageHost : public QWidget, public MessageSink, public ManualOpener
{
public:
    explicit MenuPageHost(const QString &language = QStringLiteral("en"))
    {
        localization.setLanguageCode(language);
        resize(600, 900);
    }
    void showMessage(const QString &message) override { messages << message; }
    void showStandingMessage(QObject *owner, const StandingMessage &message) override
    {
        withdrawMessage(owner);
        standing.append({owner, message});
    }
    void withdrawMessage(QObject *owner) override
    {
        standing.removeIf([owner](const auto &s) { return !s.first || s.first == owner; });
    }
    void openManualPage(const QString &pageTitle, bool) override { manualPages << pageTitle; }

    // The standing messages whose owners are still there, as shown now.
    QStringList standingTexts() const
    {
        QStringList texts;
        for (const auto &[owner, message] : standing) {
            if (owner)
                texts << (localization.texts().*message.text)() + QStringLiteral(" | ") + (localization.texts().*message.actionText)();
        }
        return texts;
    }
    // The action of the standing message that is still there, as a click runs it.
    void runStandingAction()
    {
        for (const auto &[owner, message] : standing) {
            if (owner) {
                const std::function<void()> action = message.action;
                return action();
            }
        }
    }

    Localization localization{this};
    QStringList messages;
    QList<std::pair<QPointer<QObject>, StandingMessage>> standing;
    QStringList manualPages;
};

class MenuPageRig : public FakeQvDevice
{
public:
    MenuPageRig()
    {
        QVDeviceManager::setDemoMode(false);
        for (const auto &[id, r] : VnPlusData::createDefaultDataItems())
            addParameter(id, r.min(), r.max(), r.def(), r.value());
    }
    ~MenuPageRig() { QVDeviceManager::setDemoMode(false); }

    // Gives every bank row the range of its bank-1 row, as a connected device does.
    void fillBanks()
    {
        for (const auto &[id, r] : VnPlusData::createDefaultDataItems()) {
            if (id >= 10000 && id < 11000) {
                for (int bank : {1, 2})
                    setRecord(id + 1000 * bank, r.min(), r.max(), r.def(), r.value());
            }
        }
    }
    // A record as the device reports it (replacing the table's).
    void setRecord(int id, int min, int max, int def, int value)
    {
        if (Parameter *p = device->parameter(id)) {
            link.params[id] = {min, max, def, value};
            p->merge(min, max, def, value);
        } else {
            addParameter(id, min, max, def, value);
        }
    }

    // Every write the controller saw, as (id, value).
    QList<QPair<int, int>> writesSeen() const
    {
        QList<QPair<int, int>> out;
        for (const auto &r : link.requests) {
            if (r.cmd == SysCommand::CMDWriteEEP && r.payload.size() == 5)
                out.append({(uchar(r.payload[1]) << 8) | uchar(r.payload[2]), qint16((uchar(r.payload[3]) << 8) | uchar(r.payload[4]))});
        }
        return out;
    }
    // Payloads of every menu control request but the keep-alive's status.
    QList<QByteArray> menuCommands() const
    {
        QList<QByteArray> out;
        for (const auto &r : link.requests) {
            if (r.cmd == SysCommand::CMDMenuControl && !r.payload.startsWith(char(1)))
                out.append(r.payload);
        }
        return out;
    }
    QList<QByteArray> requestsOf(int cmd) const
    {
        QList<QByteArray> out;
        for (const auto &r : link.requests) {
            if (r.cmd == cmd)
                out.append(r.payload);
        }
        return out;
    }
};

// The slider whose caption reads label; the n-th of them (bank blocks repeat captions).
inline QVSlider *sliderNamed(QWidget *page, const QString &label, int n = 0)
{
    for (QVSlider *s : page->findChildren<QVSlider *>()) {
        if (s->label() == label && n-- == 0)
            return s;
    }
    return nullptr;
}

inline bool showsText(QWidget *page, const QString &text)
{
    const auto labels = page->findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == text && l->isVisibleTo(l->window()); });
}
