/*
 * Builds the firmware filter card with buildFilterUI() and checks its texts in two languages, the
 * path of a click into the strategy, and the wrapping of its row. The strategy holds the flags
 * while the card only shows and changes them, so the tests read results from the strategy and
 * layout from the child checkboxes. In each test the strategy is declared before the widget that
 * uses it, and so outlives it.
 */
#include "gallery_dir.h"
#include "page_gallery.h"
#include "portal/firmware_filter.h"
#include "settings/l10n/app_localizations.h"
#include "settings/theme.h"
#include "ui/pages/firmware/filter_card.h"

#include "firmware_filter_kinds.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// The middle of a checkbox's label text.
QPoint labelPoint(QCheckBox *box)
{
    // initFrom() copies state, rectangle and font metrics but not the label, so the text is set by
    // hand before the style is asked for the contents area, the part beside the indicator.
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).center();
}

QList<QCheckBox *> boxesOf(QWidget *card)
{
    // Callers index into this list, so its order matters: labels() expects the standard card to
    // give Tele, Gov, Rescue and the tail motor in that order.
    return card->findChildren<QCheckBox *>();
}

QStringList textsOf(const QList<QCheckBox *> &boxes)
{
    QStringList texts;
    for (const QCheckBox *box : boxes)
        texts << box->text();
    return texts;
}

} // namespace

class TestFilterCard : public QObject
{
    Q_OBJECT

private slots:
    void labels_data()
    {
        // The row carries a function, not a filter, so each run starts from a new strategy with no
        // flag set.
        QTest::addColumn<FilterFactory>("factory");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("standard en") << &standardFilter << "en" << "Feature filter:"
                                     << QStringList{"Tele", "Gov", "Rescue", "Tail motor"};
        QTest::newRow("standard de") << &standardFilter << "de" << "Feature-Filter:"
                                     << QStringList{"Tele", "Gov", "Rescue", "Tailmotor"};
        QTest::newRow("lirra en") << &lirraFilter << "en" << "Feature filter:"
                                  << QStringList{"Vorlin V4", "Rescue", "Tail motor"};
        QTest::newRow("lirra de") << &lirraFilter << "de" << "Feature-Filter:"
                                  << QStringList{"Vorlin V4", "Rescue", "Tailmotor"};
    }

    void labels()
    {
        QFETCH(FilterFactory, factory);
        QFETCH(QString, language);
        QFETCH(QString, heading);
        QFETCH(QStringList, labels);
        auto strategy = factory();
        const auto texts = appLocalizationsForLanguage(language);
        // No click is made here, so the card gets an empty callback.
        std::unique_ptr<QWidget> card(buildFilterUI(*strategy, *texts, {}));
        QCOMPARE(card->findChild<QLabel *>()->text(), heading);
        QCOMPARE(card->accessibleName(), heading);
        const auto boxes = boxesOf(card.get());
        QCOMPARE(textsOf(boxes), labels);
        for (const QCheckBox *box : boxes) {
            QCOMPARE(box->accessibleName(), box->text());
            QVERIFY(!box->isChecked());
        }
    }

    void clicksStoreTheFlagThenNotify()
    {
        StandardFirmwareFilter strategy;
        const auto texts = appLocalizationsForLanguage("en");
        // The callback reads the mask at the moment it is called. Were it called before the flag
        // is stored, the first entry would be 0x0 instead of 0x1.
        QList<int> masksSeen;
        std::unique_ptr<QWidget> card(
            buildFilterUI(strategy, *texts, [&] { masksSeen << strategy.activeFeatureMask(); }));
        card->resize(400, 120);
        card->show();
        // The click points come from the boxes' geometry, which is settled only once the window
        // has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        const auto boxes = boxesOf(card.get());

        // On the box itself, then on the end of its label.
        QTest::mouseClick(boxes[0], Qt::LeftButton, {}, QPoint(8, boxes[0]->height() / 2));
        QTest::mouseClick(boxes[1], Qt::LeftButton, {}, labelPoint(boxes[1]));
        // Tele sets 0x1, then Gov adds 0x2, which makes 0x3. A second click on Tele takes 0x1 away
        // again and leaves 0x2.
        QCOMPARE(masksSeen, QList<int>({0x1, 0x3}));
        QTest::mouseClick(boxes[0], Qt::LeftButton, {}, labelPoint(boxes[0]));
        QCOMPARE(masksSeen, QList<int>({0x1, 0x3, 0x2}));
        QVERIFY(!strategy.isChecked(StandardFirmwareFilter::telemetry));
        QVERIFY(strategy.isChecked(StandardFirmwareFilter::governor));
    }

    void rowWrapsWhenNarrow()
    {
        StandardFirmwareFilter strategy;
        const auto texts = appLocalizationsForLanguage("en");
        std::unique_ptr<QWidget> card(buildFilterUI(strategy, *texts, {}));
        // heightForWidth() gives -1 for a widget whose height does not depend on its width; 200
        // stands in then.
        card->resize(140, card->heightForWidth(140) > 0 ? card->heightForWidth(140) : 200);
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        const auto boxes = boxesOf(card.get());
        QVERIFY(boxes.last()->y() > boxes.first()->y());
        card->resize(600, 80);
        // The new layout may still be waiting in the event queue, so it is run before the
        // positions are read.
        QCoreApplication::processEvents();
        QCOMPARE(boxes.last()->y(), boxes.first()->y());
        // The gap is measured from the right edge of the first box: with x 0 and width 60, the
        // second must start at 76.
        QVERIFY(boxes[1]->x() - (boxes[0]->x() + boxes[0]->width()) == 16);
    }

    // The card in both themes and languages, as PNGs under
    // TARVIK_TEST_OUTPUT_DIR/filter-card, to be looked at.
    void gallery()
    {
        const QString path = galleryDir(QStringLiteral("filter-card"));
        QVERIFY(!path.isEmpty());
        const QDir dir(path);
        for (const bool dark : {false, true}) {
            applyGalleryTheme(dark);
            for (const QString language : {"de", "en"}) {
                const auto texts = appLocalizationsForLanguage(language);
                for (const auto &[kind, factory] : {std::pair{"standard", &standardFilter}, {"lirra", &lirraFilter}}) {
                    auto strategy = factory();
                    // One box is checked so that each picture shows both looks. The filter needs
                    // at least two flags for at(1).
                    strategy->setChecked(strategy->flagBits().at(1), true);
                    QWidget host;
                    host.setAutoFillBackground(true);
                    auto *layout = new QVBoxLayout(&host);
                    // The layout makes the card a child of host, which deletes it at the end of
                    // the round, before the strategy goes.
                    layout->addWidget(buildFilterUI(*strategy, *texts, {}));
                    host.resize(420, host.heightForWidth(420) > 0 ? host.heightForWidth(420) : host.sizeHint().height());
                    const QString name = QStringLiteral("%1_%2_%3").arg(dark ? "dark" : "light", language, kind);
                    QVERIFY2(saveWidgetPng(host, dir, name), qPrintable(name));
                }
            }
        }
    }
};

QTEST_MAIN(TestFilterCard)
#include "tst_filter_card.moc"
