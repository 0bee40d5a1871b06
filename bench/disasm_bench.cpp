// Disassembles 64 KB of the instruction corpus (all.bin and random.bin,
// repeated) as listing lines, the way a code listing does, and prints the
// best and the median time of ten runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "codec/codec.h"
#include "codec/codec_hooks.h"

namespace {

// Repeats the two corpus files into one buffer that stands for target memory from address 0, and
// lets the decoder fetch from it through g_disHooks. The hooks must be set before the timed loop.
// That loop has no step of its own for the address: it ends because DisFormatLine moves
// g_listAddress on.
std::vector<uint8_t> g_memory;
int16_t g_mapError = 0;

std::vector<uint8_t> Read(const char* name) {
    std::ifstream in(std::string(VELDRAN_TEST_DATA) + "/sim/isa/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main() {
    const std::vector<uint8_t> all = Read("all.bin"), random = Read("random.bin");
    if (all.empty() || random.empty()) {
        std::fprintf(stderr, "corpus not found under %s\n", VELDRAN_TEST_DATA);
        return 1;
    }
    while (g_memory.size() < 0x10000) {
        g_memory.insert(g_memory.end(), all.begin(), all.end());
        g_memory.insert(g_memory.end(), random.begin(), random.end());
    }
    // Cuts the last copy short, or pads it with zeros; the 8 extra bytes let an instruction
    // starting just below 64 KB read its later halfwords.
    g_memory.resize(0x10000 + 8);
    g_disHooks.readHalf = [](uint32_t a) -> uint16_t {
        // Both bytes must lie in the buffer: with 0x10008 bytes, 0x10006 is the last address
        // served.
        if (a + 1 >= g_memory.size()) {
            g_mapError = 3;
            return 0xFFFF;
        }
        return static_cast<uint16_t>(g_memory[a] | g_memory[a + 1] << 8);
    };
    g_disHooks.mapError = [] { return g_mapError; };
    g_disHooks.setMapError = [](int16_t v) { g_mapError = v; };

    std::vector<double> ms;
    unsigned lines = 0;
    for (int run = 0; run < 10; ++run) {
        const auto start = std::chrono::steady_clock::now();
        char line[kDisTextBytes];
        // Restarted for each run, so the printed count is that of one pass.
        lines = 0;
        for (g_listAddress = 0; g_listAddress < 0x10000; ++lines) DisFormatLine(line);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("disassembled 64 KB (%u instructions): best %.2f ms, median %.2f ms\n", lines, ms[0], ms[5]);
    return 0;
}
