#pragma once

#include "ui/kit/veil.h"

#include <QString>

#include <optional>

class QFrame;
class QLabel;
class QProgressBar;

// What the update card shows: the header facts of the image being
// installed, the current step and how far the upload is.
struct UpdateProgress {
    std::optional<QString> targetHardware, version, dataVersion, notes;
    QString step; // "" until the first step: "Please wait..."
    double fraction = 0;
};

// The update card in the centre of a dark veil over its parent: heading,
// the image's facts, its notes, the step, a bar and the percentage.
class UpdateCard : public Veil
{
    Q_OBJECT

public:
    explicit UpdateCard(QWidget *parent);

    void showProgress(const UpdateProgress &progress);
    QFrame *card() const { return m_card; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    UpdateProgress m_progress;
    QFrame *m_card;
    QLabel *m_heading;
    QLabel *m_facts;
    QLabel *m_notes;
    QLabel *m_step;
    QProgressBar *m_bar;
    QLabel *m_percent;
};
