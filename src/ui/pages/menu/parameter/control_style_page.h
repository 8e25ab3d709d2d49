#pragma once

#include "ui/pages/menu/menu_page.h"

#include <QPointer>

#include <array>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class StyleParamsEditDialog;

// Control style: per flight-mode bank one of five presets, kept by the device
// as menu data of its parameter menu, and the stick-parameter editor of the
// bank. The presets of all three banks are read each time the page becomes
// visible (not in demo mode). A bank whose preset could not be read says so
// rather than show a preset; a refused pick goes back to the preset the
// device last confirmed.
class ParamStyle : public MenuPage
{
    Q_OBJECT

public:
    static constexpr int kPresetCount = 5;
    static constexpr int kCustom = 4;
    // A bank whose preset the device did not give.
    static constexpr int kNotRead = -1;

    ParamStyle(QvDevice *device, QWidget *parent);
    ~ParamStyle() override;
    static QString title(const AppLocalizations &texts);

    void onPageEnter() override;
    bool helpAvailable() const override { return !loading(); }

    // The preset a value of the device's menu data stands for: its low 8 bits,
    // 0 to 4 as they are, everything above Custom.
    static int presetIndex(int menuData);
    // The menu point holding the preset of bank 0 to 2.
    static MenuPoint presetPoint(int bank);

    int style(int bank) const { return m_styles.at(bank); }
    bool loading() const { return m_readsRunning > 0; }
    QPushButton *presetButton(int bank) const { return m_banks.at(bank).preset; }
    QPushButton *customizeButton(int bank) const { return m_banks.at(bank).customize; }
    // The picker or the editor opened last, while it is open.
    QWidget *openDialog() const { return m_dialog; }

    // The steps behind the bank buttons.
    void openGridPicker(int bank);
    void choosePreset(int bank, int preset);
    void openParamsEditDialog(int bank);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct BankBlock {
        QPushButton *preset = nullptr;
        QPushButton *customize = nullptr;
        QWidget *picture = nullptr;
    };

    void fillBank(QVContainer *box, int bank);
    void setStyle(int bank, int preset);
    void showStyle(int bank);
    void showLoading();
    QCoro::Task<> initializeAsync();
    // Whether the device gave the bank's preset.
    QCoro::Task<bool> loadStyleForBank(int bank);
    QCoro::Task<> reloadBank(int bank);
    QCoro::Task<> updateStyle(int bank, int preset, quint64 pick);

    std::array<int, 3> m_styles{0, 0, 0};
    // What the device last confirmed per bank, by a read or a store.
    std::array<int, 3> m_confirmed{0, 0, 0};
    std::array<quint64, 3> m_picks{0, 0, 0};
    std::array<BankBlock, 3> m_banks;
    int m_readsRunning = 0;
    QWidget *m_loadingFrame;
    QPointer<QWidget> m_dialog;
};
