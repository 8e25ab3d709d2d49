#pragma once

#include "portal/firmware_catalogue.h"

#include <QWidget>

#include <optional>

class AppLocalizations;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The firmware page's online side: the heading with the account button, the
// feature filter card, one card per entry that passes the filter (or the
// text that there is none) and the Install button. The entries, the filter's
// state and the selection are the page's; the view shows them and reports
// what the pilot chose.
class CatalogueView : public QWidget
{
    Q_OBJECT

public:
    CatalogueView(FirmwareFilterStrategy &filter, QWidget *parent);

    // New rows: the entries at the positions shown, in that order.
    void showEntries(const QList<QVFirmware> &entries, const QList<int> &shown, std::optional<int> selected);
    void setButtons(bool canInstall, bool canOpenAccount);
    // The page's texts follow the application's language; the view's with them.
    void retranslate(const AppLocalizations &t);

    QPushButton *installButton() const { return m_install; }

signals:
    void entryChosen(int position);
    void filterChanged();
    void installRequested();
    void accountRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void setIcons();
    void nameEmptyList(const AppLocalizations &t);

    FirmwareFilterStrategy &m_filter;
    bool m_noEntries = true;
    QLabel *m_heading;
    QPushButton *m_account;
    QVBoxLayout *m_filterSlot;
    QWidget *m_filterCard = nullptr;
    QLabel *m_empty;
    QWidget *m_rows;
    QPushButton *m_install;
};
