// How long a device page takes to build and show, and to turn from one page
// to the next as the pager does (the old page left, the new one entered and
// painted), against one frame at 60 Hz (16.7 ms). Offscreen, on the demo
// VnPlus's parameters; the device answers every request at once.
//
// Each page is one line of kPages.

#include "settings/l10n/app_localizations.h"
#include "settings/l10n/localization.h"
#include "ui/kit/help_panel.h"
#include "ui/kit/qvwidgets.h"
#include "ui/pages/page_registry.h"

#include "menu_page_rig.h"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const std::pair<PageKey, const char *> kPages[] = {
    {PageKey::setupWelcome, "SetupWelcome"},
    {PageKey::setupOrientation, "SetupA_Orientation"},
    {PageKey::setupSwashplate, "SetupB_SwashplateRate"},
    {PageKey::setupRudderCenter, "SetupC_RudderPulse"},
    {PageKey::setupRudder, "SetupD_RudderRate"},
    {PageKey::setupRudderThrow, "SetupE_RudderThrows"},
    {PageKey::setupRudderDirection, "SetupF_RudderDirection"},
    {PageKey::setupTailMotor, "SetupF_TailMotor"},
    {PageKey::setupSwashplateMixing, "SetupG_SwashplateMixing"},
    {PageKey::setupServoReverse, "SetupH_ServoDirections"},
    {PageKey::setupCyclicDirection, "SetupI_CyclicDirections"},
    {PageKey::setupServoTrim, "SetupJ_ServoCentering"},
    {PageKey::setupCyclicThrow, "SetupK_CyclicThrow"},
    {PageKey::setupPitchThrow, "SetupL_PitchThrow"},
    {PageKey::setupCyclicLimit, "SetupM_CyclicLimit"},
    {PageKey::paramStyle, "ParamStyle"},
    {PageKey::paramTrim, "ParameterTrim"},
    {PageKey::paramSwash, "ParameterSwash"},
    {PageKey::paramTail, "ParameterTail"},
    {PageKey::paramGains, "ParameterGains"},
    {PageKey::rxControl, "RxControl"},
    {PageKey::rxControlSmall, "RxControlSmall"},
    {PageKey::rxFailsafe, "RXFailsafe"},
};

struct Rig {
    Rig()
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        host.show();
    }
    QWidget *build(PageKey key)
    {
        QWidget *page = PageRegistry::standard().find(key)->build(device.device.get(), &host);
        host.layout()->addWidget(page);
        return page;
    }
    // Lets the device's answers (menu entries) arrive, outside the timing.
    void settle() { device.scheduler.advance(200); }

    MenuPageRig device;
    MenuPageHost host;
};

PageLifecycle *lifecycle(QWidget *page)
{
    return dynamic_cast<PageLifecycle *>(page);
}

// Shown and painted once, as the pager does when the page comes on screen.
void showAndPaint(QWidget *page)
{
    page->show();
    if (PageLifecycle *l = lifecycle(page))
        l->onPageEnter();
    QCoreApplication::processEvents();
    page->repaint();
}

void BM_BuildAndShow(benchmark::State &state, PageKey key)
{
    Rig rig;
    for (auto _ : state) {
        QWidget *page = rig.build(key);
        showAndPaint(page);
        state.PauseTiming();
        if (PageLifecycle *l = lifecycle(page))
            l->onPageExit();
        delete page;
        rig.settle();
        state.ResumeTiming();
    }
}

// One turn: the visible page left and hidden, the next one entered and
// painted; round the whole list.
void BM_TurnPage(benchmark::State &state)
{
    Rig rig;
    QList<QWidget *> pages;
    for (const auto &[key, name] : kPages) {
        pages.append(rig.build(key));
        pages.last()->hide();
    }
    int current = 0;
    showAndPaint(pages[current]);
    for (auto _ : state) {
        const int next = (current + 1) % int(pages.size());
        if (PageLifecycle *l = lifecycle(pages[current]))
            l->onPageExit();
        pages[current]->hide();
        showAndPaint(pages[next]);
        current = next;
        state.PauseTiming();
        rig.settle();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(pages.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform's notes on window hints would drown the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            fprintf(stderr, "%s\n", qPrintable(message));
    });
    // The median of many runs, in milliseconds: one frame at 60 Hz is 16.7.
    for (const auto &[key, name] : kPages) {
        benchmark::RegisterBenchmark((std::string("BM_BuildAndShow/") + name).c_str(), BM_BuildAndShow, key)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(9)
            ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
            ->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("BM_TurnPage", BM_TurnPage)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
