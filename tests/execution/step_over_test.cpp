// P steps over calls, T goes into them, on the fixture programs: GCC's -O0
// call through a register (jarl .+4, lp; add 4, lp; jmp [r10]) as well as
// the -O2 JARL, by source line as GDB's next and step go, and by instruction.
// The recursive factorial comes back to its return point in the inner calls
// first; P still ends in the frame it started in.
#include <gtest/gtest.h>

#include <cctype>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "support/session.h"
#include "tests/loader/fixture_files.h"

namespace {

struct StepCase {
    const char* program;
    const char* stopAt;  // G's temporary break
    const char* setUp;   // a command before the step, or ""
    const char* step;
    const char* file;  // where the step ends: the first address of file:line,
    uint32_t line;
    uint32_t address;   // or this address when file is null
    const char* frame;  // the frame the stop line shows
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.program << " at " << c.stopAt << ": " << c.step; }

std::string Hex(uint32_t address) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", address);
    return text;
}

class StepOver : public testing::TestWithParam<StepCase> {};

TEST_P(StepOver, EndsWhereGdbWould) {
    const StepCase& c = GetParam();
    // The code view shows source (and T and P go by line) once the sources are found.
    Session s("-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src");
    s.Type(std::string("L ") + FixturePath(c.program));
    s.Type(std::string("G ") + c.stopAt);
    if (*c.setUp) s.Type(c.setUp);
    const std::vector<std::string> out = s.Type(c.step);
    const uint32_t want = c.file ? ListingLines(c.program).at({c.file, c.line}) : c.address;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(Session::StopLine(out), Hex(want) + " " + c.frame) << Session::Text(out);
    // Line mode follows the stop line with the stop's source line, where the
    // step ends on one: "FILE:line", a tab and its text.
    if (c.file) {
        std::string source;
        for (const char* at = c.file; *at != 0; ++at) source += static_cast<char>(std::toupper(*at));
        source += ":" + std::to_string(c.line) + "\t";
        EXPECT_EQ(out.back().rfind(source, 0), 0u) << Session::Text(out);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, StepOver,
    testing::Values(
        // main's call of factorial: P to the next line, T into factorial
        // behind its prologue (the line after the function's first).
        StepCase{"calls-O0", ".calls.c:191", "", "P", "calls.c", 192, 0, "main()"},
        StepCase{"calls-O0", ".calls.c:191", "", "T", "calls.c", 18, 0, "factorial(n=A)"},
        // factorial(10) calling factorial(9): nine inner calls reach the return point first.
        StepCase{"calls-O0", ".calls.c:20", "", "P", "calls.c", 21, 0, "factorial(n=A)"},
        StepCase{"calls-O0", ".calls.c:20", "", "T", "calls.c", 18, 0, "factorial(n=9)"},
        // The user's break points stop P: at the return point the innermost
        // return already, in the callee its first pass.
        StepCase{"calls-O0", ".calls.c:20", "BP 3E00074", "P", nullptr, 0, 0x03E00074, "factorial(n=2)"},
        StepCase{"calls-O0", ".calls.c:191", "BP .calls.c:18", "P", "calls.c", 18, 0, "factorial(n=A)"},
        // One still counting its passes lets P run over the call (ten hits
        // of twenty), and stops it at the hit it counts down to.
        StepCase{"calls-O0", ".calls.c:191", "BP .calls.c:18,20", "P", "calls.c", 192, 0, "main()"},
        StepCase{"calls-O0", ".calls.c:191", "BP .calls.c:18,3", "P", "calls.c", 18, 0, "factorial(n=8)"},
        // A line step runs through its line's code to the places where it
        // leaves it: a break point in the middle of the line still stops it,
        // one counting its passes lets it run on to the call.
        StepCase{"calls-O0", ".calls.c:20", "BP 3E0006C", "T", nullptr, 0, 0x03E0006C, "factorial(n=A)"},
        StepCase{"calls-O0", ".calls.c:20", "BP 3E0006C", "P", nullptr, 0, 0x03E0006C, "factorial(n=A)"},
        StepCase{"calls-O0", ".calls.c:20", "BP 3E0006C,2", "T", "calls.c", 18, 0, "factorial(n=9)"},
        // A call through a function pointer: GDB's step in apply enters
        // twice, a function of one line, behind its prologue in that line.
        StepCase{"calls-O0", ".calls.c:105", "", "P", "calls.c", 106, 0, "apply(f=*03E00400,x=5)"},
        StepCase{"calls-O0", ".calls.c:105", "", "T", nullptr, 0, 0x03E0040E, "twice(x=5)"},
        // GDB's two nexts in sample_sensor: line 77 to 78 to 80.
        StepCase{"demo-O0", ".demo.c:77", "", "P", "demo.c", 78, 0, "sample_sensor(s=*03E005DC,t=0)"},
        StepCase{"demo-O0", ".demo.c:77", "", "P 2", "demo.c", 80, 0, "sample_sensor(s=*03E005DC,t=0)"},
        StepCase{"demo-O0", ".demo.c:77", "", "T", "demo.c", 48, 0, "read_adc(channel=1,t=0)"},
        // A callee that makes system calls, served while P runs over it.
        StepCase{"demo-O0", ".demo.c:115", "", "P", "demo.c", 117, 0, "main()"},
        // By instruction (U shows the disassembly): "jarl .+4, lp" falls
        // through, "jmp [r10]" is the call and P stops behind it.
        StepCase{"calls-O0", "3E0006C", "U", "P", nullptr, 0, 0x03E00070, "factorial(n=A)"},
        StepCase{"calls-O0", "3E00072", "U", "P", nullptr, 0, 0x03E00074, "factorial(n=A)"},
        StepCase{"calls-O0", "3E00072", "U", "T", nullptr, 0, 0x03E00040, "factorial(n=9)"},
        // -O2 calls with JARL itself: main's fibonacci(12) on line 192, then
        // level1's inlined 88, whose statement follows the rows of other
        // lines the call returns into; T stops at fibonacci's first
        // statement behind its PREPARE.
        StepCase{"calls-O2", "3E0077C", "", "P", nullptr, 0, 0x03E0078A, "main()"},
        StepCase{"calls-O2", "3E0077C", "", "T", nullptr, 0, 0x03E0008C, "fibonacci(n=C)"},
        // Out of main into the start-up code, which has no lines: the step
        // stops behind the call, as GDB's does, instead of stepping on
        // instruction by instruction for ever (the break point on the
        // program's endless loop ends such a step in the test).
        StepCase{"calls-O0", ".calls.c:205", "BP exit_loop", "P", nullptr, 0, 0x03E0002E, "__ep+2E\tMOV\t3E009BC,r6"},
        StepCase{"calls-O0", ".calls.c:205", "BP exit_loop", "T", nullptr, 0, 0x03E0002E, "__ep+2E\tMOV\t3E009BC,r6"},
        StepCase{"calls-O2", ".calls.c:204", "BP exit_loop", "P", nullptr, 0, 0x03E0002E, "__ep+2E\tMOV\t3E008C8,r6"},
        StepCase{"demo-O0", ".demo.c:135", "BP exit_loop", "P 3", nullptr, 0, 0x03E0002E,
                 "_start+2E\tMOV\t3E00668,r6"}));

}  // namespace

namespace {

// Without the sources each stop tells the status line that the source cannot
// be read, and waits until the face has taken the message: that wait is no
// key. Line mode answered it with Enter, which ended a long step count at
// the first key poll, or ran as an empty command after a short one.
TEST(StepCount, IsNotCutShortByTheNoticeThatTheSourceIsMissing) {
    // A source directory without the sources.
    Session s("-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/build");
    s.Type("L " + FixturePath("calls-O0"));
    s.Type("G main");
    std::vector<std::string> out = s.Type("T 5");
    const std::vector<std::string> want = {
        ">T 5", "03E0082A main()", "03E0082E main()", "03E00832 main()", "03E00834 main()", "03E00836 main()"};
    EXPECT_EQ(out, want);
    // 400 (hexadecimal) steps take longer than the step loop's first key poll.
    out = s.Type("T 400");
    EXPECT_EQ(out.size(), 1u + 0x400) << out.back();
}

}  // namespace

namespace {

// GCC -O2 makes `int main(void) { return 5; }` "mov 5, r10; jmp [lp]": a
// function without a frame, so the stack is where the line began when it
// has returned into the start-up code, which has no lines. A line step there
// went on instruction by instruction for ever; it ends behind the call.
TEST(StepLine, EndsWhenAFunctionWithoutAFrameReturnsIntoCodeWithoutLines) {
    for (const char* step : {"T", "P"}) {
        Session s("-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src");
        s.Type("L " + FixturePath("calls-O2"));
        const std::vector<std::uint8_t> returnFive = {0x05, 0x52, 0x7F, 0x00};  // mov 5, r10; jmp [lp]
        s.Board().GetBus().Load(0x03E00768, returnFive);
        s.Type("G main");
        const std::vector<std::string> out = s.Type(step);
        ASSERT_FALSE(out.empty()) << step;
        EXPECT_EQ(out.back().substr(0, 8), "03E0002E") << step << "\n" << Session::Text(out);
    }
}

}  // namespace
