#pragma once

#include "link/version_checker.h"

#include <QDialog>

class UrlOpener;

// Offers a newer version: its number, the release notes as plain text, "OK"
// and, when the manifest names one, "Herunterladen" to the release page.
class UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    UpdateDialog(const VersionInfo &info, UrlOpener &urlOpener, QWidget *parent);
};
