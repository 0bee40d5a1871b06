// The I/O window's first paint over a generated definition file of 2000
// registers in 100 groups, in host time: the load (preprocessor and pass 1),
// the list lines of a 40-row list and of every line with all groups open,
// and the detail pane's first build and flush of a register with 8 fields.
// Prints the best and the median of 50 runs each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "io_bench.h"
#include "execution/target_config.h"
#include "ioview/core/io_database.h"
#include "ioview/core/io_guarded.h"
#include "ioview/core/io_pane.h"
#include "ioview/core/io_parser.h"
#include "ioview/core/io_tree.h"
#include "ioview/core/io_viewer.h"
#include "store/paged_store.h"

int main() {
    SymSetChunkLimit(16);
    g_targetConfig.cpuCode = 20;
    const std::string file = GeneratedFile();
    std::printf("definition file: %zu bytes\n", file.size());
    std::uint32_t lines = 0;
    Measure("load: preprocessor and pass 1", 50, [&] { lines = IoDbLoadText(file); });
    if (lines == 0) {
        std::printf("the file did not load\n");
        return 1;
    }
    std::printf("entries %u, list lines %u\n", IoDbLastEntry(), lines);
    std::uint32_t line = 0;
    IoRevealEntry(2, line);
    std::size_t characters = 0;
    Measure("list lines of a 40-row list", 50, [&] {
        for (std::uint32_t row = 1; row <= 40; ++row) characters += IoFormatEntryLine(IoDbLineToEntry(row), 0).size();
    });
    for (std::uint32_t l = 1; l <= IoDbLineCount(); ++l) IoExpandEntry(l);
    Measure("every list line, all groups open", 50, [&] {
        for (std::uint32_t row = 1, n = IoDbLineCount(); row <= n; ++row)
            characters += IoFormatEntryLine(IoDbLineToEntry(row), 0).size();
    });
    std::size_t runs = 0;
    IoThePane()->grid.SetVisible(80, 40);
    Measure("pane: detail parse, build and first flush", 50, [&] {
        g_ioViewer.shownIndex = 0;
        IoShowCursorEntry(2);
        runs += IoPaneRedraw(true).size();
    });
    Measure("window's first paint: load, 40 lines, pane", 50, [&] {
        IoDbLoadText(file);
        for (std::uint32_t row = 1; row <= 40; ++row) characters += IoFormatEntryLine(IoDbLineToEntry(row), 0).size();
        g_ioViewer.shownIndex = 0;
        IoShowCursorEntry(1);
        runs += IoPaneRedraw(true).size();
    });
    std::printf("(%zu characters, %zu paint runs)\n", characters, runs);
    return 0;
}
