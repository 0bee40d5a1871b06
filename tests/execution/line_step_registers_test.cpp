// A line step's runs through its line's code send the registers only when the
// monitor does not hold them as they are: a register changed between two
// steps reaches the board before the step's first run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session.h"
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

}  // namespace
