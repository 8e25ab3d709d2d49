// The Parameter section as a pilot reaches it in demo mode: listed in the
// drawer of the demo device, opened in the pager, each of its pages shown in
// turn, and a change written to the application's value only.

#include "device/qvdevice_manager.h"
#include "settings/l10n/app_localizations.h"
#include "shell/widgets/section_pager.h"
#include "ui/kit/qvwidgets.h"
#include "ui/pages/menu/parameter/control_style_page.h"

#include "shell_fixture.h"

#include <QTest>
#include <QToolButton>

class TstDemoParameterSection : public QObject
{
    Q_OBJECT

private slots:
    void pagesRunFromTheDrawer()
    {
        ShellFixture f;
        f.home().startDemo();
        QVERIFY(f.settleUntil([&] { return f.home().connectedView() != nullptr; }));
        QvDevice *device = f.devices().device();
        QVERIFY(device);

        const QList<PageSection> sections = standardSections()(*device);
        int index = -1;
        for (int i = 0; i < sections.size(); ++i) {
            if (sections.at(i).title == QLatin1String("Parameter"))
                index = i;
        }
        QVERIFY(index >= 0);
        QVERIFY(sections.at(index).enabled);
        f.devices().openSection(index);
        f.settle(500);
        auto *pager = f.window.findChild<SectionPager *>();
        QVERIFY(pager);
        QCOMPARE(pager->pageCount(), 5);

        const QStringList titles = {"Control style", "Flugtrimmung", "Flugcharakteristik", "Heckgyro Parameter",
                                    "Gyro Verstärkung"};
        for (int page = 0; page < titles.size(); ++page) {
            pager->jumpTo(page);
            f.settle(200);
            auto *shown = dynamic_cast<HasPageTitle *>(pager->currentPage());
            QVERIFY(shown);
            QCOMPARE(shown->pageTitle(*AppLocalizations::of(pager)), titles.at(page));
        }
        // Demo: the control style page reads nothing and stays usable.
        pager->jumpTo(0);
        f.settle(200);
        auto *style = qobject_cast<ParamStyle *>(pager->currentPage());
        QVERIFY(style);
        QVERIFY(!style->loading());

        // A change on the gyro gains page stays in the application.
        pager->jumpTo(4);
        f.settle(200);
        QVSlider *gain = pager->currentPage()->findChild<QVSlider *>();
        const int before = device->parameter(10000)->value();
        gain->plusButton()->click();
        f.settle(200);
        QCOMPARE(device->parameter(10000)->value(), before + 1);
    }
};

QTEST_MAIN(TstDemoParameterSection)
#include "tst_demo_parameter_section.moc"
