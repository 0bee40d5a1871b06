// The list windows' models with the real engine on the in-process board, at
// stops of the fixture programs, against GDB's view of the same stops
// (tests/data/sim/gdb/*.out): the backtrace, the registers, the stack words,
// the locals and a memory dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture_stop.h"
#include "support/session.h"
#include "tests/loader/fixture_files.h"
#include "tests/windows/recording_host.h"
#include "windows/core/backtrace_model.h"
#include "windows/core/memory_model.h"
#include "windows/core/register_model.h"
#include "windows/core/stack_model.h"
#include "windows/core/watch_model.h"

namespace {

std::vector<std::string> GdbLines(const std::string& program) {
    std::ifstream in(std::string(VELDRAN_TEST_DATA) + "/sim/gdb/" + program + ".out");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines from the first that begins with `first`, while they begin with `prefix`.
std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& first,
                               const std::string& prefix) {
    auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(first, 0) == 0; });
    std::vector<std::string> block;
    for (; at != lines.end() && at->rfind(prefix, 0) == 0; ++at) block.push_back(*at);
    return block;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

uint32_t Hex(const std::string& text) { return static_cast<uint32_t>(std::stoul(text, nullptr, 16)); }

std::string Line(ListView& view, uint64_t item) {
    std::string text;
    view.LineText(kWholeLine, item, text);
    return text;
}

TEST(GdbView, BacktraceAtTheInnermostFactorial) {
    Session s;
    StopAt(s, "calls-O0", ".calls.c:18,10");
    // "#1  0x03e00074 in factorial (n=2) at calls.c:20", ... "#10 0x03e0084a in main () at calls.c:191".
    const std::vector<std::string> bt = Block(GdbLines("calls-O0"), "#0  factorial (n=1)", "#");
    ASSERT_EQ(bt.size(), 11u);
    RecordingHost host;
    BacktraceModel model(host);
    model.Resize(20, 80);
    model.Activate();
    ASSERT_EQ(model.itemCount, 11u);
    g_backtraceViewBits = kBacktraceViewAddress;
    for (std::size_t i = 0; i < bt.size(); ++i) {
        const std::vector<std::string> gdb = Words(bt[i]);
        const std::vector<std::string> ours = Words(Line(model, i));
        ASSERT_GE(ours.size(), 2u) << i;
        // GDB's frame: "name (arguments)"; ours "name(arguments)".
        const std::size_t in = i == 0 ? 1 : 3;
        std::string frame = gdb[in] + gdb[in + 1];
        EXPECT_EQ(ours[1], frame) << i;
        if (i > 0) {
            EXPECT_EQ(Hex(ours[0]), Hex(gdb[1])) << i;
        }
    }
    g_backtraceViewBits = 0;
    EXPECT_EQ(Line(model, 1), " factorial(n=2)");
    // The source column names the line of the call.
    g_backtraceViewBits = kBacktraceViewSource;
    EXPECT_EQ(Line(model, 1).substr(0, 20), " CALLS.C:20        :");
    g_backtraceViewBits = 0;
    // Sending the frame: the code window is activated, the row parked and
    // event 0x8400 posted; the focus comes back here.
    model.ArrowDown();
    EXPECT_TRUE(model.Command(kCmdBacktraceInspect));
    EXPECT_EQ(host.codeActivations, 1);
    EXPECT_EQ(host.commands, std::vector<uint16_t>{kEventBacktraceRow});
    EXPECT_EQ(host.returnTo, kKindBacktrace + 1);
    EXPECT_EQ(std::string(g_engineShared.keyFeed.data()).substr(21, 8), "03E00074");
}

TEST(GdbView, RegistersAndStackWordsAtTheDeepestPointOfTheChain) {
    Session s;
    StopAt(s, "calls-O0", ".calls.c:36");
    const std::vector<std::string> gdb = GdbLines("calls-O0");
    const std::vector<std::string> registers = Block(gdb, "r0 ", "");
    ASSERT_GT(registers.size(), 64u);
    RecordingHost host;
    RegisterModel model(host);
    model.Resize(50, 80);
    model.Refresh(true);
    EXPECT_EQ(model.itemCount, 33u);
    for (uint64_t n = 0; n < 32; ++n) {
        const std::vector<std::string> row = Words(registers[n]);
        ASSERT_EQ(row[0], "r" + std::to_string(n));
        EXPECT_EQ(Hex(Words(Line(model, n))[1]), Hex(row[1])) << Line(model, n);
    }
    const auto pc =
        std::find_if(registers.begin(), registers.end(), [](const std::string& l) { return l.rfind("pc ", 0) == 0; });
    ASSERT_NE(pc, registers.end());
    EXPECT_EQ(Line(model, 32).substr(0, 17), " PC              ");
    EXPECT_EQ(Hex(Words(Line(model, 32))[1]), Hex(Words(*pc)[1]));

    // "x/16xw $sp": four lines of four words after the register block.
    const auto dump =
        std::find_if(gdb.begin(), gdb.end(), [](const std::string& l) { return l.rfind("0x3e77f34:", 0) == 0; });
    ASSERT_NE(dump, gdb.end());
    StackModel stack;
    stack.Resize(20, 80);
    EXPECT_EQ(stack.itemCount, 128u);
    for (uint64_t n = 0; n < 16; ++n) {
        const std::vector<std::string> words = Words(dump[static_cast<long>(n / 4)]);
        const std::string line = Line(stack, n);
        const std::size_t colon = line.find(" : ");
        ASSERT_NE(colon, std::string::npos) << line;
        EXPECT_EQ(Hex(line.substr(colon + 3, 8)), Hex(words[1 + n % 4])) << n;
    }
    EXPECT_EQ(Line(stack, 0).substr(0, 10), " SP     : ");
    EXPECT_EQ(Line(stack, 1).substr(0, 10), " SP+  4 : ");
}

TEST(GdbView, LocalsAndTheSensorTableAtDemoMain) {
    Session s;
    StopAt(s, "demo-O0", ".demo.c:115");
    // "i = 0", "v = 0" after "#0  main () at demo.c:115".
    const std::vector<std::string> gdb = GdbLines("demo-O0");
    const auto frame = std::find(gdb.begin(), gdb.end(), "#0  main () at demo.c:115");
    ASSERT_NE(frame, gdb.end());
    RecordingHost host;
    LocalModel locals(host);
    locals.Resize(10, 80);
    ASSERT_EQ(locals.itemCount, 2u);
    for (uint64_t n = 0; n < 2; ++n) {
        const std::vector<std::string> want = Words(frame[static_cast<long>(n + 1)]);
        const std::vector<std::string> ours = Words(Line(locals, n));
        ASSERT_GE(ours.size(), 3u) << Line(locals, n);
        EXPECT_EQ(ours[0], want[0]);
        EXPECT_EQ(ours[2], want[2]);
    }

    // "x/16xw &sensors", the memory window in 32-bit words over &sensors.
    const std::vector<std::string> dump = Block(gdb, "0x3e005dc <sensors>:", "0x3e00");
    ASSERT_GE(dump.size(), 4u);
    MemoryModel memory;
    memory.Resize(10, 80);
    ASSERT_TRUE(memory.Command(kCmdMemDouble));
    ASSERT_TRUE(memory.AddressDialogOk("_sensors", "4"));
    EXPECT_EQ(memory.CellAddress(), 0x3e005dcu);
    for (uint64_t n = 0; n < 4; ++n) {
        const std::vector<std::string> want = Words(dump[n]);
        const std::vector<std::string> ours = Words(Line(memory, memory.CursorItem() + n));
        ASSERT_GE(ours.size(), 5u);
        EXPECT_EQ(Hex(ours[0]), Hex(want[0].substr(0, want[0].find(' ')))) << n;
        for (int w = 0; w < 4; ++w) EXPECT_EQ(Hex(ours[1 + w]), Hex(want[2 + w])) << n << ' ' << w;
    }
}

}  // namespace
