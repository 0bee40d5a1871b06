// The key wait while a program runs free: a stop found while a command line
// is read leaves the wait through RETMAIN and is reported at once; the
// window is still served afterwards (the wait's depth used to stay raised,
// and every later window event was dropped, the close event that saves the
// history included).
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/request.h"
#include "support/session.h"

namespace {

constexpr uint32_t kLoop = 0x03E00100;
constexpr std::array<uint8_t, 2> kBrSelf{0x85, 0x05};  // br .
constexpr std::array<uint8_t, 2> kNop{0x00, 0x00};

bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// The program loops at the prompt until the loop becomes a NOP; it then runs
// onto a break point while the engine waits for the next command line.
void StopWhileALineIsRead(Session& s) {
    s.Board().GetBus().Load(kLoop, kBrSelf);
    s.Type("PC=3E00100");
    s.Type("BP 3E00102");
    s.Type("G");
    ASSERT_FALSE(Has(s.Wait(50), "03E00102")) << "still looping";
    s.Board().GetBus().Load(kLoop, kNop);
    ASSERT_TRUE(Has(s.Wait(50), "03E00102")) << "the stop is reported at the command line";
    ASSERT_TRUE(Has(s.Errors(), "[status] ﾌﾞﾚｰｸ No.= 1"));
}

TEST(KeyWait, AfterAStopFoundWhileALineIsReadOnlyThePromptsWaitIsOpen) {
    Session s;
    StopWhileALineIsRead(s);
    EXPECT_EQ(g_engineShared.keyWaitDepth, 1u) << "window events are handled only by the outermost wait";
}

TEST(KeyWait, AfterAStopFoundWhileALineIsReadTheCloseEventSavesTheHistory) {
    Session s;
    StopWhileALineIsRead(s);
    s.Stop();
    std::ifstream in(s.Dir() / "DEZA850ZIV1E.DAT", std::ios::binary);
    const std::string history{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(history.find("BP 3E00102"), std::string::npos);
}

}  // namespace
