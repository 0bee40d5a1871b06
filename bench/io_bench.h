// What the I/O benchmarks share: the definition file they load (2000
// registers of 8 fields each in 100 groups) and the timing of a step, whose
// best and median over its runs are printed.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// Builds the definition text in memory and times whatever body a benchmark hands to Measure.
// Registers are numbered straight through the groups, so no name or offset repeats: register 5 of
// group 3 is R65 at offset 130. Measure does nothing between runs, so a body that needs a fresh
// state must restore it itself, within the measured time.
inline std::string GeneratedFile() {
    std::string text = "// generated: 100 groups of 20 registers\r\n";
    for (int g = 0; g < 100; ++g) {
        text += "#if CPUID_0020\r\n$G" + std::to_string(g) + " : \"Group " + std::to_string(g) + "\" = {\r\n";
        for (int r = 0; r < 20; ++r) {
            const std::string n = std::to_string(g * 20 + r);
            text += "    R" + n + " : \"Register " + n + "\" = {\r\n        size word; offset " +
                    std::to_string(2 * (g * 20 + r)) +
                    ";\r\n        valid 0xFFFF : NEVER, 0xFFFF; default 0x1234;\r\n    } , {\r\n";
            // Each field is two bits wide, so f = 3 covers bits 6-7 and the eight fields fill bits
            // 0 to 15. Even fields name all four values of their two bits; odd ones use a number
            // format.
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

// Needs at least one run, since the best and the median are read from the sorted times. With 50
// runs the median is element 25.
template <typename Body>
void Measure(const char* what, int runs, Body body) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        body();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s best %7.3f ms   median %7.3f ms\n", what, times.front(), times[times.size() / 2]);
}
