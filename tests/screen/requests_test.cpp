/*
 * Runs engine code inside RunEngine and checks the requests it exchanges with the headless host.
 * The engine fills the words of the shared g_engineRequest and posts a code; the host records and
 * serves it, writes any answer into the same words, clears the code and lets the engine continue.
 * In the other direction a test puts an event and its window into g_engineKeyInput, and
 * EngHandleGuiEvent acts on it and clears the key code.
 */
#include "engine/request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gui_event.h"
#include "engine/scrollback_ring.h"
#include "engine/textscreen.h"
#include "testhost/headless_host.h"

namespace {

constexpr uint16_t kCodeRows = 4;
constexpr uint16_t kCommandRows = 5;

class RequestTest : public ::testing::Test {
protected:
    HeadlessHost host{kCodeRows, kCommandRows};

    void Out(const std::string& bytes) { host.Output(bytes); }
};

TEST_F(RequestTest, EveryPostedCodeIsServedAndClearedBeforeTheEngineContinues) {
    const std::vector<uint16_t> codes = {1,  2,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14,  15, 16,
                                         17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 100, 77};
    std::vector<uint16_t> seenAfter;
    host.RunEngine([&] {
        for (uint16_t code : codes) {
            EXPECT_TRUE(EngPostRequest(code));
            // Read inside the engine, directly after the post returns, so a code cleared only
            // later would be caught.
            seenAfter.push_back(g_engineRequest.code);
        }
    });
    EXPECT_EQ(host.ServedCodes(), codes);
    EXPECT_EQ(seenAfter, std::vector<uint16_t>(codes.size(), kRequestNone));
}

// Without RunEngine there is no engine to suspend while a request is served, so posting reports
// false and must leave no code behind for a later run.
TEST_F(RequestTest, NothingIsPostedOutsideTheEngine) {
    EXPECT_FALSE(EngPostRequest(kRequestHelp));
    EngRefreshWindows();
    EXPECT_EQ(g_engineRequest.code, kRequestNone);
    EXPECT_TRUE(host.Served().empty());
}

TEST_F(RequestTest, DialogRequestsAnswerThroughTheirResultWords) {
    uint32_t cancelled = 0, chosen = 0, showHere = 1;
    host.RunEngine([&] {
        // The module request packs two values in one word: the high half is the current module
        // going in and the chosen one coming back, the low half is the module count. Here the word
        // is 0x00020005.
        g_engineRequest.param1 = (2u << 16) | 5u;  // module 2 current, 5 modules
        EngPostRequest(kRequestChooseModule);
        cancelled = g_engineRequest.param1 >> 16;
        // Starts at 1 so that the 0 read afterwards can only be the host's answer.
        g_engineRequest.param4 = 1;
        EngPostRequest(kRequestShowPcWhere);
        showHere = g_engineRequest.param4;
    });
    EXPECT_EQ(cancelled, 0xFFFFu);  // no dialog: the cancel answer
    EXPECT_EQ(showHere, 0u);        // no paired code window: never there

    // A handler set with Serve takes the place of the host's own cancel answer. This one keeps the
    // count in the low half and turns 0x00020005 into 0x00030005.
    host.Serve(kRequestChooseModule, [](EngineRequest& q) { q.param1 = (q.param1 & 0xFFFF) | (3u << 16); });
    host.RunEngine([&] {
        g_engineRequest.param1 = (2u << 16) | 5u;
        EngPostRequest(kRequestChooseModule);
        chosen = g_engineRequest.param1 >> 16;
    });
    EXPECT_EQ(chosen, 3u);
}

TEST_F(RequestTest, FindRequestCarriesItsResultsBack) {
    host.Serve(kRequestFind, [](EngineRequest& q) {
        q.param13 = 1;
        // The line is computed from the word the engine sent, 20 + 4 = 24, so the check below
        // proves that the words travel in both directions.
        q.param14 = q.param3 + 4;
        q.param15 = 7;
        q.param16 = 10;
    });
    uint32_t found = 0, line = 0, from = 0, to = 0;
    host.RunEngine([&] {
        g_engineRequest.param3 = 20;
        EngPostRequest(kRequestFind);
        // The results are copied out before the engine posts again, because every request shares
        // the same words.
        found = g_engineRequest.param13;
        line = g_engineRequest.param14;
        from = g_engineRequest.param15;
        to = g_engineRequest.param16;
    });
    EXPECT_EQ(found, 1u);
    EXPECT_EQ(line, 24u);
    EXPECT_EQ(from, 7u);
    EXPECT_EQ(to, 10u);
}

TEST_F(RequestTest, TheRepaintComesBeforeTheRequest) {
    host.RunEngine([&] {
        for (char c : std::string("hello")) ConOutputChar(static_cast<uint8_t>(c));
        EngRefreshWindows();
    });
    // Only the refresh is listed as served: the repaint is not a request of its own. The dirty
    // area stored with it shows what the repaint covered when the request was served.
    ASSERT_EQ(host.ServedCodes(), std::vector<uint16_t>{kRequestRefreshWindows});
    EXPECT_EQ(host.Served()[0].commandDirty.right, 5);
    EXPECT_EQ(host.CommandPane().back(), "hello");
}

TEST_F(RequestTest, ScrollBarEventsMoveTheCommandPaneAndLeaveNoKeyBehind) {
    std::string out;
    for (int i = 1; i <= 12; ++i) out += "L" + std::to_string(i) + "\n";
    Out(out + ">");
    struct Case {
        uint16_t event;
        std::string top;
    };
    // Each case starts where the one before left the pane, so their order matters. Four lines show
    // above the prompt, so the live page starts at L9; a page up gives L5, a line down L6, and so
    // on. Tracking the thumb moves nothing: L9 stays on top.
    const std::vector<Case> cases = {{kEventPageUp, "L5"},    {kEventLineDown, "L6"}, {kEventLineUp, "L5"},
                                     {kEventTop, "L1"},       {kEventPageDown, "L5"}, {kEventBottom, "L9"},
                                     {kEventThumbTrack, "L9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        g_engineKeyInput.keyCode = c.event;
        g_engineKeyInput.eventWindow = kWindowKindCommand;
        host.RunEngine([] { EngHandleGuiEvent(); });
        EXPECT_EQ(g_engineKeyInput.keyCode, 0);
        EXPECT_EQ(host.CommandPane().front(), c.top);
        EXPECT_EQ(host.CommandPane().back(), ">");
    }
}

TEST_F(RequestTest, ThumbPositionScrollsToItsShareOfTheRing) {
    std::string out;
    for (int i = 1; i <= 40; ++i) out += "L" + std::to_string(i) + "\n";
    Out(out + ">");
    g_engineKeyInput.keyCode = kEventThumbPosition;
    g_engineKeyInput.eventWindow = kWindowKindCommand;
    // The position is in thousandths of the ring, so 500 is half way: with 40 finished lines the
    // page ends at L20.
    g_engineKeyInput.scrollPos = 500;
    host.RunEngine([] { EngHandleGuiEvent(); });
    EXPECT_EQ(host.CommandPane(), (std::vector<std::string>{"L17", "L18", "L19", "L20", ">"}));
}

TEST_F(RequestTest, ProgramLoadedPostsTheCodePanePositionAndThenTheCommandPanes) {
    // The code pane's poster stands in for the view above the engine.
    EngSetCodeScrollHandler(nullptr, [] {
        g_engineRequest.param1 = 0;
        g_engineRequest.param2 = 640;
        EngPostRequest(kRequestScrollPos);
    });
    g_engineKeyInput.keyCode = kEventProgramLoaded;
    host.RunEngine([] { EngHandleGuiEvent(); });
    // The handler is global and would otherwise still be called in later tests.
    EngSetCodeScrollHandler(nullptr, nullptr);
    EXPECT_EQ(g_engineKeyInput.keyCode, 0);
    // Both requests have the same code; param1 tells the panes apart, 0 for the code pane and 1
    // for the command pane. The code pane's 640 must arrive unchanged although the second post
    // reuses the same words.
    ASSERT_EQ(host.ServedCodes(), (std::vector<uint16_t>{kRequestScrollPos, kRequestScrollPos}));
    EXPECT_EQ(host.Served()[0].words.param1, 0u);
    EXPECT_EQ(host.Served()[0].words.param2, 640u);
    EXPECT_EQ(host.Served()[1].words.param1, 1u);
    EXPECT_EQ(host.Served()[1].words.param2, 0u);
}

TEST_F(RequestTest, EchoOfTheWorkTextReplacesTheCommandRow) {
    Out(">abc");
    // The text replaces the whole row, including the prompt and the "abc" typed so far, and a new
    // prompt follows on the next row.
    std::strcpy(g_engineShared.workText.data(), "x = 5");
    g_engineKeyInput.keyCode = kEventEchoWorkText;
    host.RunEngine([] { EngHandleGuiEvent(); });
    const std::vector<std::string> pane = host.CommandPane();
    EXPECT_EQ(pane[pane.size() - 2], "x = 5");
    EXPECT_EQ(pane.back(), ">");
}

TEST_F(RequestTest, EventsWithoutTheirPaneOnlyClearTheKeyCode) {
    // The click has no code pane to go to and 0x8123 is not one of the named events. The key code
    // must still be cleared, or the event would remain in the input as if it were a key.
    for (uint16_t event : std::vector<uint16_t>{kEventClick, 0x8123}) {
        g_engineKeyInput.keyCode = event;
        g_engineKeyInput.eventWindow = kWindowKindCode;
        host.RunEngine([] { EngHandleGuiEvent(); });
        EXPECT_EQ(g_engineKeyInput.keyCode, 0);
    }
}

}  // namespace
