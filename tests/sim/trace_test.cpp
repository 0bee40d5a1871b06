// The core against per-instruction register traces recorded on an independent
// simulator: every line of `v850sim --run FILE --trace` must match byte for
// byte. The trace run makes the ROM writable, because the reference simulator
// has RAM at the exception vectors and the ctrl snippet writes its TRAP
// handlers' jumps there; that is the only normalisation. On the served board
// the vectors are ROM and the monitor takes every TRAP (monitor_test.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/shell_word.h"

namespace {

const std::string kData = std::string(VELDRAN_TEST_DATA) + "/sim/";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string RunProgram(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// Reports the first differing line rather than two megabytes of text.
void ExpectSameLines(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int line = 1;; ++line) {
        const bool ge = bool(std::getline(e, le)), ga = bool(std::getline(a, la));
        if (!ge && !ga) return;
        ASSERT_EQ(ge, ga) << "length differs at line " << line;
        ASSERT_EQ(le, la) << "line " << line;
    }
}

class TraceTest : public testing::TestWithParam<const char*> {};

TEST_P(TraceTest, ReproducesReferenceTrace) {
    const std::string name = GetParam();
    const bool snippet = name.find('-') == std::string::npos;
    const std::string elf = kData + (snippet ? "traces/build/" : "build/") + name + ".elf";
    const std::string expected = ReadFile(kData + "traces/" + name + ".trace");
    ASSERT_FALSE(expected.empty());
    ExpectSameLines(expected, RunProgram(ShellWord(std::string(VELDRAN_BIN_DIR) + "/v850sim") + " --run " +
                                         ShellWord(elf) + " --trace"));
}

INSTANTIATE_TEST_SUITE_P(All, TraceTest,
                         testing::Values("arith", "muldiv", "cond", "bits", "frame", "ctrl", "demo-O0", "calls-O2"),
                         [](const auto& param_info) {
                             std::string n = param_info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
