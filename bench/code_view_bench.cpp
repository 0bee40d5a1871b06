// The code pane's repaint after a step, in CPU time: the source view redrawn
// around the new line (the file read through its line index) and the
// disassembly view redrawn with label and source rows, on a 40-row pane.
// Prints the best and the median of 200 repaints each.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "codec/codec_hooks.h"
#include "engine/pane_layout.h"
#include "engine/request.h"
#include "engine/textscreen.h"
#include "execution/code_view.h"
#include "symbols/public_symbols.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_database.h"

namespace {

constexpr uint32_t kBase = 0x03E00000;
std::vector<uint8_t> g_memory;
int16_t g_mapError = 0;

// The first 40 cells of a row: what a repaint drew, to show that it drew.
std::string RowText(uint16_t r) {
    std::string text;
    for (uint16_t c = 0; c < 40; ++c) text += static_cast<char>(g_textScreen.Cell(c, r)[0]);
    return text;
}

double CpuMs() { return 1000.0 * std::clock() / CLOCKS_PER_SEC; }

template <typename Body>
void Measure(const char* what, Body body) {
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        const double start = CpuMs();
        body(i);
        ms.push_back(CpuMs() - start);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s: best %.3f ms, median %.3f ms CPU\n", what, ms[0], ms[100]);
}

}  // namespace

int main() {
    const std::string data = VELDRAN_TEST_DATA;
    std::ifstream in(data + "/sim/isa/all.bin", std::ios::binary);
    g_memory.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (g_memory.empty()) {
        std::fprintf(stderr, "corpus not found under %s\n", VELDRAN_TEST_DATA);
        return 1;
    }
    g_disHooks.readHalf = [](uint32_t a) -> uint16_t {
        const uint32_t o = a - kBase;
        if (o + 1 >= g_memory.size()) {
            g_mapError = 3;
            return 0xFFFF;
        }
        return static_cast<uint16_t>(g_memory[o] | g_memory[o + 1] << 8);
    };
    g_disHooks.mapError = [] { return g_mapError; };
    g_disHooks.setMapError = [](int16_t v) { g_mapError = v; };

    ConAllocScreen();
    g_paneSizes = {40, 20};
    ConLayoutPanes(kWindowKindCommand);
    ConResetViewport();

    // A program of one module: a public every 64 bytes, a line every 8.
    SymInitDatabase(4);
    for (uint32_t a = 0; a < g_memory.size(); a += 64) SymAddPublic("_f" + std::to_string(a), kBase + a, 0);
    SymBeginModule("demo.c", "");
    for (uint32_t a = 0, line = 1; a < g_memory.size(); a += 8, ++line) SymAddLine(line, kBase + a);
    SymEndModule();
    SymSortIndex();
    SrcSetModuleDirectory((data + "/sim/src/").c_str());

    Measure("source repaint", [](int i) {
        ConInCodeViewport([&] { ConDrawSource("demo.c", 1 + static_cast<uint32_t>(i % 150), true); });
    });
    std::printf("  first row: %s\n", RowText(ConCodeFirstRow()).c_str());
    g_codeView.request = 0;
    Measure("disassembly repaint", [](int i) {
        g_listAddress = kBase + 8u * static_cast<uint32_t>(i % 200);
        ConInCodeViewport([] { ConDrawDisassembly(); });
    });
    std::printf("  last row: %s\n", RowText(static_cast<uint16_t>(ConCodeEndRow() - 1)).c_str());
    return 0;
}
