// The in-process session's own guard: a typed line that never comes back to
// the prompt ends with a report, instead of the test hanging until CTest's
// limit without a word.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/session.h"

namespace {

// A program that loops on one branch for ever, run in the foreground.
void RunForEver() {
    Session s;
    s.Board().GetBus().Load(0x03E00100, std::vector<uint8_t>{0x85, 0x05});
    s.Type("PC=3E00100");
    s.Type("G ,/W");
    // Stopped with ESC after the report: the next line is read again.
    const std::string after = Session::Text(s.Type("PF '<after>'"));
    EXPECT_NE(after.find("<after>"), std::string::npos) << after;
}

TEST(SessionBudget, ALineThatNeverComesBackIsReportedWithThePcAndStopped) {
    EXPECT_NONFATAL_FAILURE(RunForEver(),
                            "\"G ,/W\" did not come back to the prompt within 10000 ms of board time; "
                            "the board's PC 3e00100");
}

}  // namespace
