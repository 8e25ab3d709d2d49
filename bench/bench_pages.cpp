// How long a device page takes to build and show, and to turn from one page
// to the next as the pager does (the old page left, the new one entered and
// painted), against half a frame at 60 Hz (8 ms). On the demo VnPlus's
// parameters, all three banks filled; the device answers every request at
// once. The pages carry the application's light theme, style sheet included.
//
// Every page of the application's registry is measured, named by its class,
// so a page that lands later needs no line here. The platform is the one
// QT_QPA_PLATFORM names (offscreen when none): scripts/bench.sh runs it
// offscreen and on a virtual X display. At the end a summary lists every page
// over 4 ms and the slowest one, by the median thread CPU time (the figure a
// loaded machine moves least) and by wall time, then the median page and
// every page over twice it.

#include "settings/theme.h"
#include "ui/kit/qvwidgets.h"
#include "ui/pages/page_registry.h"

#include "bench_figures.h"
#include "menu_page_rig.h"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

constexpr double kPageTargetMs = 8;
constexpr double kListedOverMs = 4;

struct Rig {
    Rig()
    {
        device.fillBanks();
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        host.show();
    }
    // Out of line, like showAndPaint, so that a profiler can count them
    // alone (valgrind --toggle-collect).
    [[gnu::noinline]] QWidget *build(PageKey key)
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
[[gnu::noinline]] void showAndPaint(QWidget *page)
{
    page->show();
    if (PageLifecycle *l = lifecycle(page))
        l->onPageEnter();
    QCoreApplication::processEvents();
    page->repaint();
}

void leave(QWidget *page)
{
    if (PageLifecycle *l = lifecycle(page))
        l->onPageExit();
}

void BM_BuildAndShow(benchmark::State &state, PageKey key)
{
    Rig rig;
    for (auto _ : state) {
        QWidget *page = rig.build(key);
        showAndPaint(page);
        state.PauseTiming();
        leave(page);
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
    for (PageKey key : PageRegistry::standard().keys()) {
        pages.append(rig.build(key));
        pages.last()->hide();
    }
    int current = 0;
    showAndPaint(pages[current]);
    for (auto _ : state) {
        const int next = (current + 1) % int(pages.size());
        leave(pages[current]);
        pages[current]->hide();
        showAndPaint(pages[next]);
        current = next;
        state.PauseTiming();
        rig.settle();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(pages.size());
}

// The page's class name, built once to learn it.
std::string pageName(PageKey key)
{
    Rig rig;
    QWidget *page = rig.build(key);
    const QWidget &built = *page;
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(typeid(built).name(), nullptr, nullptr, &status),
                                                    &std::free);
    std::string out = status == 0 && name ? name.get() : typeid(built).name();
    delete page;
    return out;
}

// The console's table, and each page's medians kept for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median"
                || name.rfind("BM_BuildAndShow/", 0) != 0)
                continue;
            const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_pages[name.substr(name.find('/') + 1)] = {run.GetAdjustedCPUTime() * toMs, run.GetAdjustedRealTime() * toMs};
        }
    }

    void printSummary() const
    {
        const auto slowest = [this](bool cpu) {
            std::pair<std::string, double> worst{"-", 0};
            for (const auto &[name, t] : m_pages) {
                const double v = cpu ? t.cpuMs : t.wallMs;
                if (v > worst.second)
                    worst = {name, v};
            }
            return worst;
        };
        std::printf("\npages measured: %zu (platform %s)\n", m_pages.size(), qPrintable(QGuiApplication::platformName()));
        std::printf("pages over %.0f ms (median CPU / wall):\n", kListedOverMs);
        for (const auto &[name, t] : m_pages) {
            if (t.cpuMs > kListedOverMs || t.wallMs > kListedOverMs)
                std::printf("  %-34s %6.2f / %6.2f ms\n", name.c_str(), t.cpuMs, t.wallMs);
        }
        const auto [cpuName, cpu] = slowest(true);
        const auto [wallName, wall] = slowest(false);
        std::printf("slowest by CPU: %s %.2f ms; by wall: %s %.2f ms; target %.0f ms by CPU %s\n", cpuName.c_str(), cpu,
                    wallName.c_str(), wall, kPageTargetMs, cpu <= kPageTargetMs ? "met" : "MISSED");
        // Absolute times differ from machine to machine; a page's share of
        // the median page does not.
        const double cpuMedian = medianOf(&Times::cpuMs);
        const double wallMedian = medianOf(&Times::wallMs);
        std::printf("median page: %.2f ms by CPU, %.2f ms by wall; pages over twice the median:", cpuMedian, wallMedian);
        bool any = false;
        for (const auto &[name, t] : m_pages) {
            if (t.cpuMs > 2 * cpuMedian || t.wallMs > 2 * wallMedian) {
                std::printf("\n  %-34s %4.1fx / %4.1fx", name.c_str(), t.cpuMs / cpuMedian, t.wallMs / wallMedian);
                any = true;
            }
        }
        std::printf("%s\n", any ? "" : " none");
    }

private:
    struct Times {
        double cpuMs = 0;
        double wallMs = 0;
    };
    double medianOf(double Times::*figure) const
    {
        std::vector<double> values;
        for (const auto &entry : m_pages)
            values.push_back(entry.second.*figure);
        return median(std::move(values));
    }
    std::map<std::string, Times> m_pages;
};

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
    // As the application dresses itself.
    const ThemeData theme = buildLightTheme();
    app.setPalette(theme.palette());
    app.setStyleSheet(theme.styleSheet());

    const auto maxOf = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };
    for (PageKey key : PageRegistry::standard().keys()) {
        benchmark::RegisterBenchmark(("BM_BuildAndShow/" + pageName(key)).c_str(), BM_BuildAndShow, key)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(9)
            ->ComputeStatistics("max", maxOf)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("BM_TurnPage", BM_TurnPage)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
