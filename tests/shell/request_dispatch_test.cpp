// The request dispatcher: rows by request number, the engine's defaults for
// the rest, and the window search that request 4 runs.
#include "app/request_dispatch.h"
#include "engine/window_side.h"
#include "shell/shell_fixture.h"

namespace {

// Sends requests through the global g_engineRequest and reads the answers from the same words,
// since GuiDispatchRequest clears only the code and leaves the results in the parameters. Record,
// installed as a row, copies the request it is given into g_seen and writes 77 into param1, which
// shows both what a row receives and that its changes reach the sender. The find test takes the
// same path against a fixture window and the search history.
EngineRequest g_seen;

void Record(EngineRequest& q, TVDWindow*) {
    g_seen = q;
    q.param1 = 77;
}

TEST(RequestDispatch, AnInstalledRowRunsAndARequestWithoutOneGetsTheDefaultAnswer) {
    GuiInstallRequestRow(kRequestChooseModule, nullptr);
    g_engineRequest = {};
    g_engineRequest.code = kRequestChooseModule;
    // The default answer keeps the low word and fills the high word with ones, so 0x00030005
    // becomes 0xFFFF0005.
    g_engineRequest.param1 = 0x00030005;
    GuiDispatchRequest(nullptr);
    EXPECT_EQ(g_engineRequest.code, kRequestNone);
    EXPECT_EQ(g_engineRequest.param1, 0xFFFF0005u) << "no module dialog: cancelled";

    GuiInstallRequestRow(kRequestChooseModule, Record);
    g_engineRequest.code = kRequestChooseModule;
    g_engineRequest.param2 = 9;
    GuiDispatchRequest(nullptr);
    EXPECT_EQ(g_seen.param2, 9u);
    EXPECT_EQ(g_engineRequest.param1, 77u);
    EXPECT_EQ(g_engineRequest.code, kRequestNone);

    // A null row takes Record out again, which also leaves the table as other tests expect it.
    GuiInstallRequestRow(kRequestChooseModule, nullptr);
    g_engineRequest.code = kRequestChooseModule;
    g_engineRequest.param1 = 2;
    GuiDispatchRequest(nullptr);
    EXPECT_EQ(g_engineRequest.param1, 0xFFFF0002u) << "the default is back";

    g_engineRequest.code = 99;  // outside the table of codes: only cleared
    GuiDispatchRequest(nullptr);
    EXPECT_EQ(g_engineRequest.code, kRequestNone);
}

TEST_F(ShellFixture, FindSearchesTheActiveConsoleWindowAndAnswersTheMatchInTheRequestsWords) {
    Add(kKindCommand, {"first line", "a needle here", "needle again"});
    g_activeKind = kKindCommand;
    g_inputHistories[kHistorySearch] = {"needle"};
    struct Case {
        uint32_t options, firstLine;
        // The option bit 2 searches backward and comes back alone in param2; a miss answers 0 in
        // both param13 and param2.
        uint32_t found, backward, line, column;
    } const cases[] = {
        {kSearchNext, 0, 1, 0, 1, 2},      // forward from the top: line 2 counted from 1, answered from 0
        {kSearchNext | 2, 2, 1, 2, 2, 0},  // backward from the last line
        {kSearchNext, 3, 0, 0, 0, 0},      // past the end: nothing
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that an answer left by the case before cannot pass for a new
        // one.
        g_engineRequest = {};
        g_engineRequest.code = kRequestFind;
        g_engineRequest.param2 = c.options;
        g_engineRequest.param3 = c.firstLine;
        GuiDispatchRequest(nullptr);
        EXPECT_EQ(g_engineRequest.param13, c.found) << c.options << " from " << c.firstLine;
        EXPECT_EQ(g_engineRequest.param2, c.backward);
        if (!c.found) continue;
        EXPECT_EQ(g_engineRequest.param14, c.line);
        EXPECT_EQ(g_engineRequest.param15, c.column);
        // The end column lies just behind the match: "needle" has 6 letters, so a match at column
        // 2 ends at 8.
        EXPECT_EQ(g_engineRequest.param16, c.column + 6);
    }
    // The history is a global that the fixture does not reset.
    g_inputHistories[kHistorySearch].clear();
}

}  // namespace
