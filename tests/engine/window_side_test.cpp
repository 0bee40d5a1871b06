#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/line_sink.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "engine/window_side.h"
#include "platform/host.h"

namespace {

// The answers every face gives for windows it does not have.
TEST(WindowSideTest, DefaultAnswersForWindowsThatDoNotExist) {
    struct Case {
        uint16_t code;
        uint32_t param1, param2, param4, param13;  // after the answer
    };
    const Case cases[] = {
        {kRequestChooseModule, 0xFFFF0003u, 7, 7, 7},    // cancelled, the module count kept
        {kRequestShowPcWhere, 0x00020003u, 7, 0, 7},     // never the paired window
        {kRequestFind, 0x00020003u, 0, 7, 0},            // nothing found
        {kRequestRefreshWindows, 0x00020003u, 7, 7, 7},  // nothing to answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EngineRequest q{};
        q.code = c.code;
        q.param1 = 0x00020003u;
        q.param2 = q.param4 = q.param13 = 7;
        EngServeDefaultRequest(q);
        EXPECT_EQ(q.code, kRequestNone);
        EXPECT_EQ(q.param1, c.param1);
        EXPECT_EQ(q.param2, c.param2);
        EXPECT_EQ(q.param4, c.param4);
        EXPECT_EQ(q.param13, c.param13);
    }
}

// One install sets every entry, and the next replaces them all.
TEST(WindowSideTest, OneInstallReplacesEveryEntry) {
    std::string boxes, lines;
    int beeps = 0;
    WindowSide side;
    side.messageBox = [&](const std::string& caption, const std::string& text, unsigned) {
        boxes += caption + ":" + text + ";";
        return kBoxAnswerOk;
    };
    side.beep = [&] { ++beeps; };
    side.lineSink = [&](std::string_view line) { lines += std::string(line) + ";"; };
    side.loadStep = [](std::uint16_t) {};
    EngInstallWindowSide(side);
    std::snprintf(g_messageBuffer.data(), g_messageBuffer.size(), "\n bad");
    EngineRequest q{};
    q.code = kRequestErrorBox;
    EngServeDefaultRequest(q);
    HostBeep();
    for (char c : std::string("ab\n")) ConLineSinkPutc(c);
    EXPECT_EQ(boxes, "VELDRAN ERROR:bad;");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(lines, "ab;");
    EXPECT_NE(g_windowSide.loadStep, nullptr);

    EngInstallWindowSide({});
    HostBeep();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(g_windowSide.loadStep, nullptr);
}

// The screen's colour switches in a listing line (a source line's number) are
// no characters of the line a line sink receives.
TEST(WindowSideTest, ALineSinkDropsTheColourSwitches) {
    std::string lines;
    ConSetLineSink([&](std::string_view line) { lines += std::string(line) + ";"; });
    for (const char c : std::string("CALLS.C:\xFF\x03"
                                    "0017\xFE:{\n"))
        ConLineSinkPutc(static_cast<unsigned char>(c));
    ConSetLineSink({});
    EXPECT_EQ(lines, "CALLS.C:0017:{;");
}

}  // namespace
