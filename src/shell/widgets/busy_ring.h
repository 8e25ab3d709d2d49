#pragma once

#include <QWidget>

class QVariantAnimation;

// An indeterminate progress ring in the primary colour.
class BusyRing : public QWidget
{
    Q_OBJECT
public:
    explicit BusyRing(int diameter, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_spin;
};
