// The call-stack walk on the fixture programs, as GDB's backtraces at the same
// stops show them: recursion, the seven-level chain, G @ to the caller, and the
// walk's bounds on code it cannot read as a prologue.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "execution/stack_walk.h"
#include "symbols/public_symbols.h"
#include "symbols/type_string.h"
#include "symbols/type_table.h"
#include "support/fixture_stop.h"
#include "support/session.h"
#include "tests/loader/fixture_files.h"

namespace {

// The lines K printed, without the prompt line; with positions, each frame's
// " FILE:line" as line mode shows it, else without it.
std::vector<std::string> Backtrace(Session& s, bool positions = false) {
    std::vector<std::string> lines = s.Type("K");
    if (!lines.empty()) lines.erase(lines.begin());
    for (std::string& line : lines) {
        const std::size_t blank = line.rfind(' ');
        if (!positions && blank != std::string::npos && line.find(':', blank) != std::string::npos) line.erase(blank);
    }
    return lines;
}

TEST(StackWalk, RecursionShowsEveryFrameWithItsArgument) {
    // With the sources found the code view shows source and steps go by line.
    Session s("-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src");
    // The tenth entry of factorial, past its prologue: factorial(1), as GDB's "break factorial if n == 1".
    StopAt(s, "calls-O0", ".calls.c:18,10");
    std::vector<std::string> want = {"main()"};
    for (int n = 10; n >= 1; --n) want.push_back("factorial(n=" + std::to_string(n) + ")");
    EXPECT_EQ(Backtrace(s), want);
    // G @ returns to the address GDB shows for frame 1, in the middle of line
    // 20; stepping by lines, the rest of that line runs and the stop is at the
    // start of line 21, in the caller.
    const std::string back = Session::Text(s.Type("G @"));
    EXPECT_NE(back.find("03E0007E"), std::string::npos) << back;
    want.pop_back();
    EXPECT_EQ(Backtrace(s), want);
}

TEST(StackWalk, GoToTheCallerStopsAtTheReturnAddressWhenSteppingInstructions) {
    Session s;
    StopAt(s, "calls-O0", ".calls.c:18,10");
    s.Type("U");
    const std::string back = Session::Text(s.Type("G @"));
    EXPECT_NE(back.find("03E00074"), std::string::npos) << back;
}

// G @ from an outer activation of a recursion: the deeper activations come
// to the same return address first, and the run goes on until the caller's
// own activation is back (GDB's finish), by instruction and by line.
TEST(StackWalk, GoToTheCallerFromAnOuterActivationOfARecursion) {
    struct Case {
        const char* mode;  // "U" to step by instruction
        const char* stop;  // the stop G @ starts from
        std::string back;  // the stop line after G @
        std::vector<std::string> frames;
    };
    const std::vector<std::string> outer = {"main()",         "factorial(n=A)", "factorial(n=9)",
                                            "factorial(n=8)", "factorial(n=7)", "factorial(n=6)"};
    const Case cases[] = {
        // factorial(5) before its call: back in factorial(6) behind the call, or at line 21.
        {"U", "3E00052,6", "03E00074 factorial(n=6)", outer},
        {"", "3E00052,6", "03E0007E factorial(n=6)", outer},
        // fibonacci(10) at its first line: fibonacci(11) called it first, from 3E000C6.
        {"U", "3E000A2,3", "03E000C6 fibonacci(n=B)", {"main()", "fibonacci(n=C)", "fibonacci(n=B)"}},
    };
    for (const Case& c : cases) {
        Session s("-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src");
        s.Type("L " + FixturePath("calls-O0"));
        s.Type(std::string("BP ") + c.stop);
        s.Type("G");
        s.Type("BC *");
        if (*c.mode) s.Type(c.mode);
        const std::vector<std::string> back = s.Type("G @");
        ASSERT_FALSE(back.empty());
        EXPECT_EQ(Session::StopLine(back), c.back) << c.mode << " " << c.stop;
        EXPECT_EQ(Backtrace(s), c.frames) << c.mode << " " << c.stop;
    }
}

TEST(StackWalk, TheSevenLevelChainHasGdbsArguments) {
    Session s;
    StopAt(s, "calls-O0", ".calls.c:36");
    const std::vector<std::string> want = {"main()",
                                           "level1(start=3)",
                                           "level2(a=30)",
                                           "level3(a=30,b=60,c=90,d=2)",
                                           "level4(a=182,c=120)",
                                           "level5(a=302,s=121)",
                                           "level6(a=181,b=242)",
                                           "level7(a=187,b=242,c=181)"};
    EXPECT_EQ(Backtrace(s), want);
    // An outer frame's locals are read in that frame.
    const std::string outer = Session::Text(s.Type("? a,level2"));
    EXPECT_NE(outer.find(" 30 (0x1E)"), std::string::npos) << outer;
}

// Stopped on the last instructions of a function, which give its frame back
// (the stack pointer raised, lp reloaded or about to be): the frame is read
// from what the instructions up to the return do, so its callers stay found.
// A routine that CALLT called returns with CTRET to CTPC, not to lp.
TEST(StackWalk, AFunctionGivingItsFrameBackStillShowsItsCallers) {
    struct Case {
        const char* program;
        const char* stop;  // a break point on an epilogue instruction
        std::vector<std::string> frames;
    };
    const std::vector<std::string> factorials = {"main()",         "factorial(n=A)", "factorial(n=9)", "factorial(n=8)",
                                                 "factorial(n=7)", "factorial(n=6)", "factorial(n=5)", "factorial(n=4)",
                                                 "factorial(n=3)", "factorial(n=2)", "factorial(n=1)"};
    const Case cases[] = {
        // -O0, "jmp [lp]" after "add 12, sp": the innermost return, factorial(1).
        {"calls-O0", "3E0008A", factorials},
        // -O0, after "ld.w 8[sp], lp", before the stack is given back.
        {"calls-O0", "3E00088", factorials},
        // -O2, "dispose 0, {lp}, lp" after "add 12, sp": value's location list
        // ends before the epilogue.
        {"demo-O2", "3E000B2", {"main()", "print_labelled(label=*03E0024F \"total=\",value=<not available>)"}},
        // -O2, "addi 80, sp, sp" done, "mov r22, r10" then DISPOSE ahead: n
        // lives in r6 up to the first recursive call only.
        {"calls-O2", "3E002F2", {"main()", "fibonacci(n=<not available>)", "fibonacci(n=<not available>)"}},
        // ct_double (named by the public symbol below it), from callt0(21), and inlined in main at -O2.
        {"isr-O0", "3E000C0", {"main()", "callt0(x=15)", "callt_table()"}},
        {"isr-O0", "3E000C4", {"main()", "callt0(x=15)", "callt_table()"}},
        {"isr-O2", "3E000C0", {"main()", "callt_table()"}},
    };
    for (const Case& c : cases) {
        Session s;
        s.Type("L " + FixturePath(c.program));
        s.Type(std::string("BP ") + c.stop);
        s.Type("G");
        EXPECT_EQ(Backtrace(s), c.frames) << c.program << " at " << c.stop;
    }
}

TEST(StackWalk, PrepareFramesAreUnwoundWithoutTheirEpilogue) {
    Session s;
    StopAt(s, "calls-O2", "big_frame");
    s.Type("T 6");
    const std::vector<std::string> frames = Backtrace(s);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], "main()");
    EXPECT_EQ(frames[1].rfind("big_frame(", 0), 0u) << frames[1];
}

TEST(StackWalk, NothingIsWalkedWhileTheProgramRuns) {
    Session s;
    s.Type("L " + FixturePath("calls-O0"));
    // Without the system-call service the run goes on in the background.
    s.Type("SYSC OFF");
    s.Type("G");
    EXPECT_EQ(Backtrace(s), std::vector<std::string>{});
    s.Type("ESC");
}

TEST(StackWalk, ASelfBranchOrAStackOfCodeAddressesEndsTheWalk) {
    Session s;
    s.Type("L " + FixturePath("calls-O0"));
    // The program's end: exit_loop branches to itself.
    s.Type("BP exit_loop");
    s.Type("G");
    s.Wait(2000);
    const std::vector<std::string> atExit = Backtrace(s);
    EXPECT_GE(atExit.size(), 1u);
    EXPECT_LE(atExit.size(), 99u);
    // A PC outside every function, and a stack full of return addresses into
    // factorial: a short backtrace, never more than 99 frames.
    std::string fill = "FW 3E70000,3E70FFF,3E00074";
    s.Type(fill);
    s.Type("SP=3E70000");
    s.Type("LP=3E00074");
    s.Type("PC=3E7F000");
    const std::vector<std::string> lost = Backtrace(s);
    EXPECT_GE(lost.size(), 1u);
    EXPECT_LE(lost.size(), 99u);
    s.Type("PC=3E00074");
    EXPECT_LE(Backtrace(s).size(), 99u);
}

// A function known only by its public symbol and its type's argument count:
// its frame shows the stacked words, and ?n reads them.
TEST(StackWalk, StackedArgumentWordsOfAFunctionWithoutDebugInformation) {
    Session s;
    const TypeNumber function = SymAppendType(
        TypeStringBuilder().Byte(kTypeKindFunction).Byte(kTypeFunctionMark).Ref(kBuiltinInt).Byte('d').Byte(2).Bytes());
    ASSERT_EQ(SymAddPublic("worker", 0x03E01000, function), 0);
    SymSortIndex();
    const uint8_t words[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    s.Board().GetBus().Load(0x03E70000, words);
    s.Type("SP=3E70000");
    s.Type("PC=3E01000");
    EXPECT_EQ(Backtrace(s).front(), "worker(44332211,88776655)");
    // ?n is a command-mode operand: here the value of a register assignment.
    s.Type("R10=?1");
    const std::string registers = Session::Text(s.Type("R"));
    EXPECT_NE(registers.find("R 8-15:00000000 00000000 88776655 "), std::string::npos) << registers;
    // Past the function's two words, ?2 is no value: R11 keeps its 0.
    s.Type("R11=5");
    s.Type("R11=?2");
    const std::string after = Session::Text(s.Type("R"));
    EXPECT_NE(after.find("R 8-15:00000000 00000000 88776655 00000005 "), std::string::npos) << after;
}

// The prologues GCC writes at -O0 and -O2, read up to the PC.
TEST(StackWalk, PrologueGivesTheEntryStackPointerAndTheSavedRegisters) {
    static std::map<uint32_t, uint16_t> code;
    const auto place = [](uint32_t at, std::initializer_list<uint16_t> halves) {
        code.clear();
        for (const uint16_t h : halves) {
            code[at] = h;
            at += 2;
        }
    };
    const auto read = [](uint32_t address) -> uint16_t {
        const auto it = code.find(address);
        return it != code.end() ? it->second : 0xFFFF;
    };
    const auto scan = [&](uint32_t start, uint32_t pc, uint32_t sp) {
        StackFrame f;
        f.function = start;
        f.pc = pc;
        f.sp = sp;
        StkScanPrologue(f, read);
        return f;
    };
    // add -8, sp; st.w lp, 4[sp]; st.w r29, 0[sp]; add -16, sp; mov sp, r29; st.w r6, 8[r29]
    place(0x100, {0x1A58, 0xFF63, 0x0005, 0xEF63, 0x0001, 0x1A50, 0xE803, 0x377D, 0x0009, 0x0000});
    EXPECT_EQ(scan(0x100, 0x100, 0x1000).entrySp, 0x1000u);  // at the entry
    EXPECT_TRUE(scan(0x100, 0x100, 0x1000).atEntry);
    const StackFrame early = scan(0x100, 0x102, 0x1000 - 8);  // lp not stored yet
    EXPECT_EQ(early.entrySp, 0x1000u);
    EXPECT_EQ(early.savedAt[31], 0u);
    const StackFrame body = scan(0x100, 0x112, 0x1000 - 24);
    EXPECT_EQ(body.entrySp, 0x1000u);
    EXPECT_EQ(body.savedAt[31], 0x1000u - 4);
    EXPECT_EQ(body.savedAt[29], 0x1000u - 8);
    // addi -176, sp, sp; prepare {r20 - r29, r31}, 2: r20 highest, r31 lowest.
    place(0x200, {0x1E03, 0xFF50, 0x0780 | (2 << 1), 0xFFE1, 0x0000});
    const StackFrame prepared = scan(0x200, 0x208, 0x2000);
    EXPECT_EQ(prepared.entrySp, 0x2000u + 176 + 4 * 11 + 8);
    EXPECT_EQ(prepared.savedAt[20], prepared.entrySp - 176 - 4);
    EXPECT_EQ(prepared.savedAt[31], prepared.entrySp - 176 - 44);
    // A branch to itself is no prologue: the scan stops there.
    place(0x300, {0x0585, 0x0000});
    EXPECT_EQ(scan(0x300, 0x302, 0x3000).entrySp, 0x3000u);
}

// From the PC to the return: what the epilogue will do gives the frame; any
// instruction it cannot follow means the PC is not in an epilogue.
TEST(StackWalk, EpilogueAheadGivesTheEntryStackPointerAndTheReloadedRegisters) {
    static std::map<uint32_t, uint16_t> code;
    const auto read = [](uint32_t address) -> uint16_t {
        const auto it = code.find(address);
        return it != code.end() ? it->second : 0xFFFF;
    };
    struct Case {
        const char* what;
        std::vector<uint16_t> halves;  // placed at 0x100, the PC
        bool epilogue;
        uint32_t entrySp;  // from sp 0x1000 and r29 0x0FF0
        uint32_t lpFrom;   // where lp is reloaded from (0: lp holds the return address)
    };
    const Case cases[] = {
        {"mov r29, sp; ld.w 8[sp], lp; ld.w 4[sp], r29; add 12, sp; jmp [lp]",
         {0x181D, 0xFF23, 0x0009, 0xEF23, 0x0005, 0x1A4C, 0x007F},
         true,
         0x0FF0 + 12,
         0x0FF0 + 8},
        {"jmp [lp] alone", {0x007F}, true, 0x1000, 0},
        {"addi 80, sp, sp; mov r22, r10; dispose 0, {r20-r29, lp}, lp",
         {0x1E03, 0x0050, 0x5016, 0x0640, 0xFFFF},
         true,
         0x1000 + 80 + 44,
         0x1000 + 80},
        {"br to the return", {0x0585 | (1 << 4), 0x0000, 0x007F}, true, 0x1000, 0},
        {"a conditional branch", {0x058A | (1 << 4), 0x0000, 0x007F}, false, 0, 0},
        {"a store to the stack", {0xFF63, 0x0004, 0x007F}, false, 0, 0},
        {"a call", {0xFF80 | 0x0000, 0x0008, 0x007F}, false, 0, 0},
        {"lp overwritten", {0xF80A, 0x007F}, false, 0, 0},
        {"sp from a register the scan does not know", {0x180A, 0x007F}, false, 0, 0},
        {"no return within reach", std::vector<uint16_t>(40, 0x0000), false, 0, 0},
        {"ctret", {0x1A44, 0x07E0, 0x0144}, true, 0x1004, 0},
        {"ldsr r10, ctpc before ctret", {0x87EA, 0x0020, 0x07E0, 0x0144}, false, 0, 0},
    };
    for (const Case& c : cases) {
        code.clear();
        uint32_t at = 0x100;
        for (const uint16_t h : c.halves) {
            code[at] = h;
            at += 2;
        }
        StackFrame f;
        f.function = 0xF0;
        f.pc = 0x100;
        f.sp = 0x1000;
        f.regs[29] = 0x0FF0;
        ASSERT_EQ(StkScanEpilogue(f, read), c.epilogue) << c.what;
        if (!c.epilogue) continue;
        EXPECT_EQ(f.entrySp, c.entrySp) << c.what;
        EXPECT_EQ(f.savedAt[31], c.lpFrom) << c.what;
        EXPECT_EQ(f.returnsThroughCtpc, std::string(c.what) == "ctret") << c.what;
    }
}

// In line mode each frame names its line as GDB's backtrace does: the
// innermost where it stopped, each caller the line of its call.
TEST(StackWalk, LineModeFramesNameTheirLines) {
    Session s("-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src");
    StopAt(s, "calls-O0", ".calls.c:36");
    const std::vector<std::string> want = {
        "main() CALLS.C:193",
        "level1(start=3) CALLS.C:88",
        "level2(a=30) CALLS.C:79",
        "level3(a=30,b=60,c=90,d=2) CALLS.C:70",
        "level4(a=182,c=120) CALLS.C:61",
        "level5(a=302,s=121) CALLS.C:52",
        "level6(a=181,b=242) CALLS.C:43",
        "level7(a=187,b=242,c=181) CALLS.C:36",
    };
    EXPECT_EQ(Backtrace(s, true), want);
}

}  // namespace
