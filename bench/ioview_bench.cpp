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

#include "execution/target_config.h"
#include "ioview/core/io_database.h"
#include "ioview/core/io_guarded.h"
#include "ioview/core/io_pane.h"
#include "ioview/core/io_parser.h"
#include "ioview/core/io_tree.h"
#include "ioview/core/io_viewer.h"
#include "store/paged_store.h"

namespace {

std::string GeneratedFile() {
    std::string text = "// generated: 100 groups of 20 registers\r\n";
    for (int g = 0; g < 100; ++g) {
        text += "#if CPUID_0020\r\n$G" + std::to_string(g) + " : \"Group " + std::to_string(g) + "\" = {\r\n";
        for (int r = 0; r < 20; ++r) {
            const std::string n = std::to_string(g * 20 + r);
            text += "    R" + n + " : \"Register " + n + "\" = {\r\n        size word; offset " +
                    std::to_string(2 * (g * 20 + r)) +
                    ";\r\n        valid 0xFFFF : NEVER, 0xFFFF; default 0x1234;\r\n    } , {\r\n";
            for (int f = 0; f < 8; ++f) {
                const std::string bits = std::to_string(2 * f) + "-" + std::to_string(2 * f + 1);
                text +=
                    f % 2 ? "        value (" + bits + ") \"Value " + std::to_string(f) + "\" = put:[%d], get:[D];\r\n"
                          : "        flag (" + bits + ") \"Flag " + std::to_string(f) +
                                "\" = 0:\"zero\", 1:\"one\", 2:\"two\", 3:\"three\";\r\n";
            }
            text += "    };\r\n    help = \"Register " + n + "\";\r\n";
        }
        text += "};\r\n#endif\r\n";
    }
    return text;
}

template <typename Body>
void Measure(const char* what, Body body) {
    std::vector<double> times;
    for (int run = 0; run < 50; ++run) {
        const auto start = std::chrono::steady_clock::now();
        body();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s best %7.3f ms   median %7.3f ms\n", what, times.front(), times[times.size() / 2]);
}

}  // namespace

int main() {
    SymSetChunkLimit(16);
    g_targetConfig.cpuCode = 20;
    const std::string file = GeneratedFile();
    std::printf("definition file: %zu bytes\n", file.size());
    std::uint32_t lines = 0;
    Measure("load: preprocessor and pass 1", [&] { lines = IoDbLoadText(file); });
    if (lines == 0) {
        std::printf("the file did not load\n");
        return 1;
    }
    std::printf("entries %u, list lines %u\n", IoDbLastEntry(), lines);
    std::uint32_t line = 0;
    IoRevealEntry(2, line);
    std::size_t characters = 0;
    Measure("list lines of a 40-row list", [&] {
        for (std::uint32_t row = 1; row <= 40; ++row) characters += IoFormatEntryLine(IoDbLineToEntry(row), 0).size();
    });
    for (std::uint32_t l = 1; l <= IoDbLineCount(); ++l) IoExpandEntry(l);
    Measure("every list line, all groups open", [&] {
        for (std::uint32_t row = 1, n = IoDbLineCount(); row <= n; ++row)
            characters += IoFormatEntryLine(IoDbLineToEntry(row), 0).size();
    });
    std::size_t runs = 0;
    IoThePane()->grid.SetVisible(80, 40);
    Measure("pane: detail parse, build and first flush", [&] {
        g_ioViewer.shownIndex = 0;
        IoShowCursorEntry(2);
        runs += IoPaneRedraw(true).size();
    });
    Measure("window's first paint: load, 40 lines, pane", [&] {
        IoDbLoadText(file);
        for (std::uint32_t row = 1; row <= 40; ++row) characters += IoFormatEntryLine(IoDbLineToEntry(row), 0).size();
        g_ioViewer.shownIndex = 0;
        IoShowCursorEntry(1);
        runs += IoPaneRedraw(true).size();
    });
    std::printf("(%zu characters, %zu paint runs)\n", characters, runs);
    return 0;
}
