#pragma once

#include "device/device_types.h"
#include "device/menu_status.h"
#include "device/qvdevice.h"
#include "ui/kit/qvwidgets.h"

#include <QGraphicsEffect>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class AppLocalizations;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class QVData;
class Scheduler;
class SidePanel;

// A text in the current language, e.g. &AppLocalizations::defaultLabel.
using PageText = std::function<QString(const AppLocalizations &)>;

// One parameter as a page shows it: the device's parameter plus the value on
// screen, which follows the user while dragging and otherwise the
// parameter's latest(): the latest value set on any control while its write
// is on its way, else the device's. Every write goes through the parameter;
// when one fails (or is refused) the shown value returns to the device's, on
// every page that shows the parameter, and saveFailed tells this page's
// user. A reload from the device reaches the screen the same way.
class PageParameter : public QObject
{
    Q_OBJECT

public:
    PageParameter(Parameter *parameter, int id, QObject *parent);

    int id() const { return m_id; }
    // nullptr once the device is gone, or when it has no such parameter.
    Parameter *parameter() const { return m_parameter; }
    int shown() const { return m_shown; }
    int min() const;
    int max() const;
    int defaultValue() const;

    // While dragging: shows the rounded value, sends nothing.
    void preview(double value);
    // A finished change: shows the rounded value and writes it.
    void save(double value);
    // Writes the device's default, even when it is shown already.
    void reset();
    // Whether a reset shows the default at once (the standard) or only once
    // the device took it.
    void setResetShownOnSave(bool onSave) { m_resetShownOnSave = onSave; }
    // Where writes go in demo mode (the application's copy by default).
    void setDemoWrites(DemoWrites demo) { m_demoWrites = demo; }

signals:
    void shownChanged(int value);
    // The device's limits changed (a reload).
    void limitsChanged();
    void saveFailed(int id);

private:
    void setShown(int value);
    void settle();
    QCoro::Task<> write(int value, ShownWhen shown);

    QPointer<Parameter> m_parameter;
    int m_id;
    int m_shown = 0;
    // The value the device last held, for a failure once the device is gone.
    int m_held = 0;
    bool m_resetShownOnSave = false;
    DemoWrites m_demoWrites = DemoWrites::storeOnly;
};

// How a parameter slider shows its value.
struct SliderOptions {
    // Formats the parameter's value.
    std::function<QString(int)> format = [](int v) { return QString::number(v); };
    bool resetButton = true;
    std::optional<QColor> textColor;
    // The slider shows and edits minus the parameter's value (a value the
    // device stores negated).
    bool negated = false;
    // Holds every edit (a parameter value) within bounds the page sets; what
    // it gives back is shown and written.
    std::function<int(int)> limit;
};

// Draws its widget in grey (each of red, green and blue the mean of the
// three) at half opacity: the look of a live view without live data.
class GreyscaleEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    using QGraphicsEffect::QGraphicsEffect;
    static QImage toGreyscale(QImage image);

protected:
    void draw(QPainter *painter) override;
};

// A live view in its box: greyed under the warning badge while the device
// sends no live data.
class LiveViewBox : public QVContainer
{
    Q_OBJECT

public:
    LiveViewBox(QWidget *view, double width, QWidget *parent = nullptr);

    void setNoData(bool noData);
    bool noData() const { return m_noData; }
    QWidget *view() const { return m_view; }
    UninitializedWarningOverlay *overlay() const { return m_overlay; }
    void retranslate(const AppLocalizations &texts);

signals:
    void noDataChanged(bool noData);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeOverlay();

    QWidget *m_view;
    UninitializedWarningOverlay *m_overlay;
    bool m_noData = true;
};

// The base of every device page: the page frame (a scrolling, padded column
// that starts with the title), the parameters it binds, the controls wired to
// them, the device's help and live-data slots, and the user's messages.
//
// A page builds its content in its constructor, by the parameters' names; the
// control of each follows from its definition (device/parameters/parameter_defs.def):
//   auto *box = addBox();
//   box->addWidget(editor(Param::gearRatio));
//   addBankBlocks([this](QVContainer *box, int bank) { box->addWidget(editor(Param::speed, bank)); });
// and overrides retranslate() for texts of its own.
class DevicePage : public QWidget, public PageLifecycle, public HasPageTitle
{
    Q_OBJECT

public:
    static constexpr int kBoxWidth = 450;

    explicit DevicePage(QvDevice *device, QWidget *parent = nullptr);
    ~DevicePage() override;

    // Both do nothing unless the page has something to do.
    void onPageEnter() override {}
    void onPageExit() override {}

    // nullptr once the device is gone.
    QvDevice *device() const { return m_device; }

    // The current text set (German outside the application's tree).
    const AppLocalizations &texts() const;

    // The bank blocks in use: three while bank switching is on, else one.
    int bankCount() const;
    QString bankTitle(int bank) const;

protected:
    // While one lives, the parts the page makes (editor(), parameterSlider(),
    // textLabel() and the other makers below) are made inside the given box,
    // where the page puts them, instead of being moved there: with the
    // application's style sheet, a widget moved is styled again with all its
    // children, which for a page of sliders costs much of its build.
    class PartsIn
    {
    public:
        PartsIn(DevicePage *page, QWidget *box);
        ~PartsIn();
        PartsIn(const PartsIn &) = delete;
        PartsIn &operator=(const PartsIn &) = delete;

    private:
        DevicePage *m_page;
        QPointer<QWidget> m_previous;
    };

    // The page's column below the title row.
    QVBoxLayout *column() const { return m_column; }
    // A framed box (kBoxWidth wide, padding 12) appended to the column.
    QVContainer *addBox(double width = kBoxWidth);

    // The three bank blocks (label, box of the given width, gap) of per-bank
    // parameters, of which bankCount() show; the count follows the
    // bank-selection word as it changes (a write on another page, a reload)
    // and is read again whenever the page is shown. fill(box, bank) adds the
    // controls of one block, when the block is first shown (for the first
    // block, before addBankBlocks returns): a page keeps nothing of a block
    // it has not seen filled.
    void addBankBlocks(const std::function<void(QVContainer *box, int bank)> &fill, double width = kBoxWidth);
    // How many bank blocks are on screen.
    int visibleBankBlocks() const;

    // The parameter of a definition (of bank 0 to 2 for a bank parameter).
    PageParameter *bind(Param name, int bank = 0);
    // The parameter of a device id, for a row of consecutive ids that one
    // definition names by its first (a channel map).
    PageParameter *bindId(int id);
    // The control its definition names, bound to it: a slider (caption and
    // value text from the definition), a two-way toggle, a choice or a flag set.
    QWidget *editor(Param name, int bank = 0);

    // A slider wired to the parameter in the standard way.
    QVSlider *parameterSlider(PageParameter *parameter, PageText label, SliderOptions options = {});
    // A two-way toggle writing -1 (left) or 1 (right).
    RadioButtonBox *parameterToggle(PageParameter *parameter, PageText negative, PageText positive);
    // A drop-down of the definition's options.
    QComboBox *parameterChoice(PageParameter *parameter, const ParameterDef &def);
    // One check box per option bit; the other bits are kept as they are.
    QWidget *parameterFlags(PageParameter *parameter, const ParameterDef &def);
    // The control under its bold caption; the control alone without one.
    QWidget *captioned(QWidget *control, ParameterText label);
    // A text that follows the language.
    QLabel *textLabel(PageText text);
    // A back arrow before the title, for a page shown on its own over the
    // window rather than in the section pager.
    void setBackAction(std::function<void()> back);
    // The blank width after the title (20 unless the page says otherwise).
    void setTitleGap(int width);
    // The content stands on the page itself, not in a scroll view: for a
    // page whose content always fits.
    void stopScrolling();
    // Room kept below the content (for a bar floating over the page's bottom
    // while it shows), so that the end of the content can be scrolled clear.
    void reserveBottom(int height);
    // A live view in its box, appended to the column; greyed until setNoData(false).
    LiveViewBox *addLiveView(QWidget *view, double width = kBoxWidth);

    // Runs now and on every language change.
    void onRetranslate(std::function<void(const AppLocalizations &)> apply);
    // Page texts of its own (the title is done already).
    virtual void retranslate(const AppLocalizations &) {}

    // The page's help panel: its text and the page of the online manual its
    // link opens (in English only when englishOnly). The panel is offered
    // through the device's help slot from now on, and made when first asked for.
    void setHelp(PageText text, QString manualPage, bool englishOnly = false);
    // A help panel of several topics, each a text followed by the link to
    // its page of the online manual.
    struct HelpTopic {
        PageText text;
        PageText linkCaption;
        QString manualPage;
        bool englishOnly = false;
    };
    void setHelpTopics(QList<HelpTopic> topics);
    // Whether the help button opens the panel now (a page may hold it back
    // while it is busy).
    virtual bool helpAvailable() const { return true; }
    // Opens the panel set with setHelp.
    void openHelpPanel();

    // The device's help slot, owned by this page.
    void registerHelp(std::function<void()> openHelp);
    // Empties the help slot when this page still owns it.
    void releaseHelp();

    // Hands the device's menu-status payloads to onMenuStatus while the page
    // is visible; the slot is cleared on stopListening() and at the latest
    // when the page goes.
    void listenToMenuStatus();
    void stopListening();
    virtual void onMenuStatus(const MenuStatus &) {}

    // Opens a device menu point without waiting; failures change nothing.
    void enterMenu(MenuType type, MenuPoint point);

    // Where the writes of parameters bound from now on go in demo mode.
    void setDemoWrites(DemoWrites demo) { m_demoWrites = demo; }

    void showMessage(const QString &message);
    // "Error saving parameter : <id>": the words for a write of that id the
    // device did not take.
    QString saveFailureMessage(int id) const;
    // Tells the user saveFailureMessage(id); a page may word it its own way.
    virtual void reportSaveFailure(int id);

    void showEvent(QShowEvent *event) override;

private:
    // The scrolled widget that holds the title row and the column: the
    // parent the page's parts are made with.
    QWidget *content() const;
    // Where the makers make parts: the box of the innermost PartsIn, else content().
    QWidget *partsParent() const;
    void applyTexts();
    void followLanguage();
    void showBankBlocks();

    QPointer<QvDevice> m_device;
    static constexpr int kBottomPadding = 30;

    QScrollArea *m_scroll;
    QPointer<QWidget> m_partsParent;
    QVBoxLayout *m_content;
    QLabel *m_title;
    QHBoxLayout *m_titleRow;
    QSpacerItem *m_titleGap;
    QVBoxLayout *m_column;
    QList<std::function<void(const AppLocalizations &)>> m_texts;
    struct BankBlock {
        QWidget *widget;
        std::function<void()> build; // empty once built
    };
    QList<BankBlock> m_bankBlocks;
    bool m_followingLanguage = false;
    SidePanel *m_helpPanel = nullptr;
    DemoWrites m_demoWrites = DemoWrites::storeOnly;
    QList<HelpTopic> m_helpTopics;
};
