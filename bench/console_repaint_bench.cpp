// A full repaint of the command window: 200 x 78 cells of the text screen
// with mixed attributes and double-byte text drawn into the window's cells
// and copied onto the window (offscreen), the time a repaint takes.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/command_window.h"
#include "app/core/window_layout.h"
#include "app/shell_globals.h"
#include "engine/pane_layout.h"
#include "engine/textscreen.h"

namespace {

// Fills the command viewport with a fixed pattern, builds a command window over it and times each
// repaint in two stages. PaintScreenRect brings the window's cells up to date from the text
// screen, then the canvas repaint shows them; both figures start from the same moment, so the
// second includes the first. The screen must be allocated and the panes laid out before the fill,
// which takes its first row from the command viewport.
constexpr int kRepaints = 200;
constexpr uint8_t kAttributes[] = {7, 3, 15, 32, 48, 96, 112};
// "漢字" in code page 932, between ASCII runs.
constexpr uint8_t kKanji[] = {0x8A, 0xBF, 0x8E, 0x9A};

void FillScreen() {
    const uint16_t first = g_textScreen.viewports[kViewportCommand].firstRow;
    for (uint16_t r = first; r < g_textScreen.rowsInUse; ++r) {
        for (uint16_t c = 0; c < kScreenColumns; ++c) {
            uint8_t* cell = g_textScreen.Cell(c, r);
            // The pattern moves one column left with each row and repeats every 24 columns: in row
            // 2, column 22 gives 0 and starts the four double-byte bytes, which end at column 25.
            const int at = (c + r) % 24;
            cell[0] = at < 4 ? kKanji[at] : static_cast<uint8_t>('A' + (c + r) % 26);
            cell[1] = kAttributes[(c / 12 + r) % std::size(kAttributes)];
            if (at < 4) cell[1] = g_textScreen.Cell(c - at, r)[1];
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // has to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ConAllocScreen();
    g_paneSizes = {kConsoleMaxRows, kConsoleMaxRows};
    ConLayoutPanes(kKindCommand);
    FillScreen();
    WindowLayout& record = g_layout[kKindCommand];
    record.backColour = 0xFFFFFF;
    record.textColour = 0x000000;
    record.markColour = 0xFF0000;
    record.fontHeight = 16;
    TCMDWindow window(kKindCommand, "command");
    window.ApplyLayout(0);
    window.Canvas()->setFixedSize(kConsoleMaxColumns * window.Canvas()->CellWidth(),
                                  kConsoleMaxRows * window.Canvas()->CellHeight());
    window.adjustSize();
    // Pending layout and resize events are handled here, so that they do not fall into the first
    // timed repaint.
    QApplication::processEvents();
    g_firstPaintDone = 1;
    const uint16_t first = g_textScreen.viewports[kViewportCommand].firstRow;
    const DirtyRect whole{0, kScreenColumns, first, static_cast<uint16_t>(first + kConsoleMaxRows)};
    std::vector<double> cells, shown;
    for (int i = 0; i < kRepaints; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        window.PaintScreenRect(whole);
        const auto t1 = std::chrono::steady_clock::now();
        // An update() would only queue the painting for a later pass of the event loop, after t2
        // was taken.
        window.Canvas()->repaint();
        const auto t2 = std::chrono::steady_clock::now();
        cells.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        shown.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
    // Sorted, the samples give percentiles by index: of 200, the median is element 100 and the
    // 90th percentile element 180.
    std::sort(cells.begin(), cells.end());
    std::sort(shown.begin(), shown.end());
    std::printf(
        "console repaint: %d x %d cells (%d x %d pixels), %d repaints: into the cells median %.2f ms "
        "(90th %.2f), onto the window median %.2f ms (90th %.2f)\n",
        window.Columns(), window.Rows(), window.Canvas()->width(), window.Canvas()->height(), kRepaints,
        cells[cells.size() / 2], cells[cells.size() * 9 / 10], shown[shown.size() / 2], shown[shown.size() * 9 / 10]);
    return 0;
}
