// The I/O window opened over a generated definition file of 2000 registers
// in 100 groups, on the offscreen platform, in host time: from building the
// window (the file's load and pass 1) to its first paint of the list and the
// pane; then a move of the list's cursor onto a register (its detail parse,
// the pane's build and differential paint). Prints the best and the median
// of 20 runs each.
#include <unistd.h>

#include <QApplication>
#include <QMdiArea>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/core/io_file_name.h"
#include "app/core/window_layout.h"
#include "execution/target_config.h"
#include "io_bench.h"
#include "ioview/core/io_database.h"
#include "ioview/core/io_viewer.h"
#include "ioview/io_window.h"
#include "store/paged_store.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("veldran_iowindow_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / GuiIoFileName(), std::ios::binary) << GeneratedFile();
    IoSetProgramDirectory(dir);
    SymSetChunkLimit(16);
    g_targetConfig.cpuCode = 20;
    WindowLayout& record = g_layout[kKindIo];
    record.rect = {0, 0, 800, 600};
    record.backColour = 0xFFFFFF;
    record.fontHeight = 16;
    g_layout[kKindClient].rect = {0, 0, 1000, 700};
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    TIOWindow* window = nullptr;
    Measure("window built and first painted", 20, [&] {
        delete window;
        g_ioViewer = IoViewer{};
        window = new TIOWindow("I/O");
        area.addSubWindow(window);
        window->ApplyLayout(0);
        window->Refresh();
    });
    std::printf("list lines %llu, pane shows mode %u\n", static_cast<unsigned long long>(window->List().itemCount),
                unsigned{g_ioViewer.paneMode});
    window->ActivateLine(0xFFFF, 0);
    Measure("cursor onto a register: parse, build, paint", 20, [&] {
        window->List().cursorRow = 0;
        window->List().Commit();
        window->Refresh();
        window->List().cursorRow = 1;
        window->List().Commit();
        window->Refresh();
    });
    delete window;
    std::filesystem::remove_all(dir);
    return 0;
}
