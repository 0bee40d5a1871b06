// Every run a line step makes (through its line's code, an instruction step,
// a step over a call) sends the registers only when the monitor does not hold
// them as they are: a register changed between two steps reaches the board
// before the step's first run, and the runs and steps the user asks for send
// them every time.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/session.h"
#include "target/link_state.h"
#include "tests/loader/fixture_files.h"

namespace {

TEST(LineStepRegisters, APcSetBetweenStepsIsWhereTheNextStepRunsFrom) {
    Session s("-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src");
    s.Type("L " + FixturePath("calls-O0"));
    // main at "sum += factorial(10);"; the PC set on to "sum += fibonacci(12);"
    // leaves the factorial out of the sum.
    s.Type("G 3E0083A");
    s.Type("PC=3E00856");
    const std::vector<std::string> stop = s.Type("P");
    EXPECT_EQ(Session::StopLine(stop).substr(0, 8), "03E00872") << Session::Text(stop);
    const std::vector<std::string> sum = s.Type("? sum");
    ASSERT_FALSE(sum.empty());
    EXPECT_NE(sum.back().find(" 144"), std::string::npos) << Session::Text(sum);
    // The next step's runs hold the images the stop read.
    EXPECT_EQ(Session::StopLine(s.Type("P")).substr(0, 8), "03E0088E");
}

// How often the protocol log shows the command byte sent.
std::size_t Sent(const std::string& log, const char* hex) {
    const std::string command = std::string("SND(T-C) ") + hex + " ";
    std::size_t n = 0;
    for (std::size_t at = log.find(command); at != std::string::npos; at = log.find(command, at + 1)) ++n;
    return n;
}

TEST(LineStepRegisters, OnlyALineStepsRunsLeaveOutTheImagesTheMonitorHolds) {
    struct Case {
        bool sources;  // with them T and P step by source line
        const char* command;
        bool lineStep;
    };
    // From main at "sum += factorial(10);": P steps over the call, T steps
    // into it (instruction steps into the call, then over the prologue).
    const Case cases[] = {
        {true, "P", true},     {true, "T", true},          {false, "T 3", false},
        {false, "P 4", false}, {true, "G 3E00856", false}, {false, "G 3E00856", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.sources ? " with sources" : ""));
        Session s(c.sources ? "-SD" + std::string(VELDRAN_TEST_DATA) + "/sim/src" : "");
        s.Type("L " + FixturePath("calls-O0"));
        s.Type("G 3E0083A");
        s.Type("& LOGON");
        s.Type(c.command);
        EXPECT_EQ(g_link.lineStepRun, 0u);
        s.Type("& LOGOFF");
        std::ifstream file(s.Dir() / "LvdMon.log");
        const std::string log((std::istreambuf_iterator<char>(file)), {});
        const std::size_t runs = Sent(log, "62");  // 'b' starts every run and step
        ASSERT_GT(runs, 0u) << log;
        EXPECT_EQ(Sent(log, "60"), c.lineStep ? 0u : runs);
        EXPECT_EQ(Sent(log, "61"), c.lineStep ? 0u : runs);
    }
}

}  // namespace
