#pragma once

#include <QWidget>

class AppLocalizations;
class QLabel;
class QvDevice;

// A page for a section that has nothing to offer yet: the angry man in his
// frame and a sentence, centred. No title, no lifecycle.
class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    using Text = QString (AppLocalizations::*)() const;
    PlaceholderPage(Text text, QWidget *parent);

    QString text() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();

    Text m_text;
    QLabel *m_label;
    bool m_followingLanguage = false;
};

class WorkInProgressPage : public PlaceholderPage
{
    Q_OBJECT

public:
    WorkInProgressPage(QvDevice *device, QWidget *parent);
};

class UnsupportedDevicePage : public PlaceholderPage
{
    Q_OBJECT

public:
    UnsupportedDevicePage(QvDevice *device, QWidget *parent);
};
