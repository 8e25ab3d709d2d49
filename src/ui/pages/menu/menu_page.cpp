/*
 * Builds the controls of the setup pages from parameter definitions and ties a page's visibility
 * to the menu point it holds. A derived page calls the helpers, which add sliders to its column or
 * bank blocks, or return picture choices and buttons for it to place. A held point is only stored
 * at first; onPageEnter() and onPageExit() act on it later. In a picture choice a pick goes to the
 * parameter's save(), while picture and text are redrawn from the parameter's shownChanged signal,
 * not by the picker.
 */
#include "ui/pages/menu/menu_page.h"

#include "settings/l10n/app_localizations.h"
#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "ui/kit/framed_picture.h"
#include "ui/kit/icons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// --- PictureChoice ---------------------------------------------------------------------------------

PictureChoice::PictureChoice(PageParameter *parameter, const ParameterDef &def, Look look, QWidget *parent)
    : QWidget(parent)
    , m_parameter(parameter)
    , m_def(def)
    , m_look(std::move(look))
    , m_picture(new FramedPicture(QString(), m_look.pictureBox,
                                  {ThemeColors::grey400, 1, 8, QMargins(8, 8, 8, 8), ThemeColors::white}))
    , m_button(new QPushButton)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    m_button->setMinimumWidth(200);
    connect(m_button, &QPushButton::clicked, this, [this] { openPicker(); });
    connect(parameter, &PageParameter::shownChanged, this, &PictureChoice::show);
    // The connection above delivers later changes only, so the present value is drawn here;
    // m_texts is still null and show() falls back to textsFor().
    show(parameter->shown());
}

// Values need not match indexes: with options valued 2, 4 and 6, the value 4 gives index 1 and 5
// gives none. Assets and picker tiles go by the index.
std::optional<int> PictureChoice::optionOf(int value) const
{
    for (int i = 0; i < m_def.options.size(); ++i) {
        if (m_def.options.at(i).value == value)
            return i;
    }
    return std::nullopt;
}

void PictureChoice::show(int value)
{
    const std::optional<int> option = optionOf(value);
    // Fewer assets than options are allowed: with 3 assets, option 3 keeps its text but gets an
    // empty asset name.
    m_picture->setAsset(option && *option < m_look.assets.size() ? m_look.assets.at(*option) : QString());
    const AppLocalizations &t = m_texts ? *m_texts : textsFor(this);
    const QString text = formatParameter(m_def, value, t);
    m_button->setText(text);
    m_button->setAccessibleName(m_namePrefix + m_look.title(t) + QStringLiteral(": ") + text);
    m_picture->setAccessibleName(text);
}

void PictureChoice::retranslate(const AppLocalizations &texts, const QString &namePrefix)
{
    // Only the address is kept, so the text set must outlive this widget or be replaced by another
    // call first.
    m_texts = &texts;
    m_namePrefix = namePrefix;
    show(m_parameter->shown());
}

GridPickerDialog *PictureChoice::openPicker()
{
    const AppLocalizations &t = m_texts ? *m_texts : textsFor(this);
    QList<GridPickerChoice> choices;
    for (int i = 0; i < m_def.options.size(); ++i)
        choices.append({i < m_look.assets.size() ? m_look.assets.at(i) : QString(), (t.*m_def.options.at(i).text)()});
    auto *picker = new GridPickerDialog(m_look.title(t), choices, optionOf(m_parameter->shown()), 0, m_look.picker, this);
    picker->setAccessibleName(m_look.title(t));
    connect(picker, &GridPickerDialog::chosen, this, [this](int index) {
        if (index < 0 || index >= m_def.options.size())
            return;
        const int value = m_def.options.at(index).value;
        if (value != m_parameter->shown())
            m_parameter->save(value);
    });
    m_picker = picker;
    picker->open();
    return picker;
}

// --- MenuPage ---------------------------------------------------------------------------------------

MenuPage::MenuPage(QvDevice *device, PageText title, QWidget *parent)
    : DevicePage(device, parent)
    , m_title(std::move(title))
{
}

void MenuPage::onPageEnter()
{
    if (m_menuPoint)
        enterMenu(m_menuPoint->first, m_menuPoint->second);
}

void MenuPage::onPageExit()
{
    if (m_menuPoint && m_leaveMenuOnExit)
        enterMenu(MenuType::NO_MENU, MenuPoint::POINT_A);
}

QLabel *MenuPage::addIntro(PageText text)
{
    QLabel *intro = textLabel(std::move(text));
    column()->addWidget(intro);
    return intro;
}

QVContainer *MenuPage::addSliderBox(const QList<Param> &parameters)
{
    QVContainer *box = addBox();
    const PartsIn inBox(this, box);
    for (Param name : parameters)
        box->addWidget(editor(name));
    return box;
}

void MenuPage::addBankSliders(const QList<Param> &parameters)
{
    // The list is captured by copy, so the callback does not depend on the caller's list when a
    // block is filled.
    addBankBlocks([this, parameters](QVContainer *box, int bank) {
        for (Param name : parameters)
            box->addWidget(editor(name, bank));
    });
}

void MenuPage::addBankSliderBoxes(const QList<QList<Param>> &boxes)
{
    addBankBlocks([this, boxes](QVContainer *box, int bank) {
        // The block's first box is given; the others go below it in the block.
        auto *block = qobject_cast<QVBoxLayout *>(box->parentWidget()->layout());
        // Three lists use the given box plus two new ones, each set 12 pixels below the last;
        // adding them needs a QVBoxLayout on the box's parent.
        for (int i = 0; i < boxes.size(); ++i) {
            QVContainer *target = box;
            if (i > 0) {
                target = new QVContainer(kBoxWidth, QMargins(12, 12, 12, 12), 1.5, box->parentWidget());
                block->addSpacing(12);
                block->addWidget(target, 0, Qt::AlignHCenter);
            }
            const PartsIn inBox(this, target);
            for (Param name : boxes.at(i))
                target->addWidget(editor(name, bank));
        }
    });
}

PictureChoice *MenuPage::pictureChoice(Param name, int bank, PictureChoice::Look look)
{
    const ParameterDef &def = parameterDef(name);
    auto *choice = new PictureChoice(bind(name, bank), def, std::move(look));
    // The page's callback can outlast the choice; this pointer is then null and the callback does
    // nothing.
    const QPointer<PictureChoice> alive(choice);
    onRetranslate([this, alive, bank, perBank = def.perBank](const AppLocalizations &t) {
        if (alive)
            alive->retranslate(t, perBank ? bankTitle(bank) + QStringLiteral(": ") : QString());
    });
    return choice;
}

void MenuPage::holdMenuPoint(MenuType type, MenuPoint point)
{
    // Nothing is sent here: the point is entered at the next onPageEnter(), so a call on a page
    // already showing does not enter it at once. A second call replaces the point.
    m_menuPoint = std::make_pair(type, point);
}

void MenuPage::enterMenuPointWhenShown(MenuType type, MenuPoint point)
{
    holdMenuPoint(type, point);
    // holdMenuPoint() does not set this back to true, so calling it later on the same page changes
    // the point but still sends no leave on exit.
    m_leaveMenuOnExit = false;
}

QPushButton *MenuPage::textButton(PageText text)
{
    auto *button = new QPushButton;
    const QPointer<QPushButton> alive(button);
    onRetranslate([alive, text = std::move(text)](const AppLocalizations &t) {
        if (!alive)
            return;
        const QString words = text(t);
        alive->setText(words);
        alive->setAccessibleName(words);
    });
    return button;
}

void MenuPage::setFilledIcon(QPushButton *button, const QString &icon)
{
    // From the theme, not the button's palette: the style sheet sets that
    // only when it styles the button, at its first show and some time after
    // a change of theme.
    const QPointer<QPushButton> alive(button);
    const auto draw = [this, alive, icon] {
        if (alive)
            alive->setIcon(lineIcon(icon, currentTheme(this).onPrimary));
    };
    // Drawn once now, so that the button has its icon without waiting for a change of theme.
    draw();
    onThemeChanged(this, draw);
}
