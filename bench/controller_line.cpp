// The simulated controller in a process of its own, as a real one sits at the
// end of a cable: it mounts a pty over the serial node of the serial
// namespace (tests/support/in_serial_namespace.sh), answers there paced at
// 115200 baud, and reports what crossed the line. bench_shipped_app starts it
// beside the host. Prints "device <node>" once it listens, then answers one
// command a line on stdin:
//   clear    forget the requests heard so far          -> "ok"
//   ready    whether the parameter load is over        -> "1" or "0"
//   connect  the connect's figures since the last clear -> "key=value ..." or "none"
//   late <ms>  answer every request this much later    -> "ok"
//   menu     the menu point the controller is in        -> "menu=<type> point=<point>"
//            (menu=0: out of its menus)
// It ends at the end of its input.

#include "pty_harness.h"
#include "sim/connect_window.h"
#include "sim/pty_simulator.h"
#include "sim/vnplus_fixture.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PtyHarness pty;
    if (!pty.open()) {
        std::printf("error %s\n", qPrintable(pty.error()));
        return 1;
    }
    sim::PtySimulator line(pty.masterFd(), sim::vnplusController());
    line.paced = true;
    line.start();
    std::printf("device %s\n", qPrintable(pty.deviceName()));
    std::fflush(stdout);

    const bool printGaps = qEnvironmentVariableIsSet("TARVIK_BENCH_GAPS");
    std::string command;
    while (std::getline(std::cin, command)) {
        if (command == "clear") {
            line.clearExchanges();
            std::printf("ok\n");
        } else if (command == "ready") {
            std::printf("%d\n", sim::parameterLoadOver(line.exchanges()) ? 1 : 0);
        } else if (command == "connect") {
            if (const auto w = sim::connectWindow(line.exchanges(), printGaps))
                std::printf("ms=%.3f bytes=%lld requests=%d ratio=%.4f gap_after_probe_ms=%.3f "
                            "gap_after_parameter_ms=%.3f largest_gap_ms=%.3f\n",
                            w->ns / 1e6, w->bytes, w->requests, w->ratioToWireTime(), w->gapAfterProbeMs,
                            w->largestGapAfterParameterMs, w->largestGapMs);
            else
                std::printf("none\n");
        } else if (command.starts_with("late ")) {
            line.latencyUs = std::atoi(command.c_str() + 5) * 1000;
            std::printf("ok\n");
        } else if (command == "menu") {
            const auto [type, point] = line.withController([](sim::SimulatedController &c) {
                return std::pair{c.menuType(), c.menuPoint()};
            });
            std::printf("menu=%d point=%d\n", type, point);
        } else {
            std::printf("unknown\n");
        }
        std::fflush(stdout);
    }
    line.stop();
    return 0;
}
