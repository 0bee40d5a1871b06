// The list windows after a stop: demo-O0 on the in-process board stopped at
// main, then F8 (one source line traced) again and again, each followed by
// the refresh of every list window (register, stack, backtrace, break,
// watch, local and memory, as widgets on the offscreen platform) that the
// engine's request 6 asks for. Host time of the trace, of the refresh, and
// of both; the board runs on a virtual clock, so its answers cost none.
#include <QApplication>
#include <QMdiArea>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/shell_globals.h"
#include "support/session.h"
#include "tests/loader/fixture_files.h"
#include "windows/break_window.h"
#include "windows/btrace_window.h"
#include "windows/memory_window.h"
#include "windows/reg_window.h"
#include "windows/stack_window.h"
#include "windows/watch_window.h"

namespace {

constexpr int kSteps = 100;

// The bench posts nothing: each trace is typed at once.
struct QuietHost : WindowHost {
    void RunCommand(uint16_t) override {}
    void ActivateCodeWindow() override {}
    void ReturnTo(uint16_t) override {}
    void RunEngineTick() override {}
    void Beep() override {}
};

double Ms(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

void Print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-26s median %.3f ms, slowest %.3f ms of %zu\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Session s;
    s.Type("L " + FixturePath("demo-O0"));
    s.Type("BP main");
    s.Type("G");
    s.Wait(200);
    s.Type("W total");

    QuietHost host;
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    g_layout = LayoutTable{};
    const std::vector<TSubWindow*> windows = {new TWatchWindow(kKindWatch, "watch", host),
                                              new TMemoryWindow(kKindMemory, "memory", host),
                                              new TRegWindow("register", host),
                                              new TStackWindow("stack", host),
                                              new TLocalWindow(kKindLocal, "local", host),
                                              new TBtraceWindow("backtrace", host),
                                              new TBreakWindow("break", host)};
    for (TSubWindow* w : windows) {
        g_layout[w->Kind()].rect = {0, 0, 500, 420};
        g_layout[w->Kind()].fontHeight = 16;
        area.addSubWindow(w);
        w->ApplyLayout(0);
        g_windowsByKind[w->Kind()] = w;
    }
    g_firstPaintDone = 1;
    GuiRefreshSubWindows();

    std::vector<double> trace, refresh, both;
    std::vector<std::vector<double>> each(windows.size());
    std::string lastStop;
    for (int i = 0; i < kSteps; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<std::string> shown = s.Type("T");
        const double traced = Ms(t0);
        if (!shown.empty()) lastStop = shown.back();
        const auto t1 = std::chrono::steady_clock::now();
        GuiRefreshSubWindows();
        refresh.push_back(Ms(t1));
        trace.push_back(traced);
        both.push_back(traced + refresh.back());
        // Each window alone, after the measured round.
        for (std::size_t k = 0; k < windows.size(); ++k) {
            const auto t2 = std::chrono::steady_clock::now();
            windows[k]->Refresh();
            each[k].push_back(Ms(t2));
        }
    }
    std::printf("after %d lines: %s\n", kSteps, lastStop.c_str());
    Print("F8 (one line traced)", trace);
    Print("refresh of 7 list windows", refresh);
    Print("F8 and the refresh", both);
    for (std::size_t k = 0; k < windows.size(); ++k)
        Print(("  " + windows[k]->windowTitle().toStdString()).c_str(), each[k]);
    for (TVDWindow*& w : g_windowsByKind) w = nullptr;
    return 0;
}
