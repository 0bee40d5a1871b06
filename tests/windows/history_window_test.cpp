// The trace history window while this board keeps no trace data: a header
// row and an empty line (string 730 while the program runs), every command
// of its own grey, and its refresh (request 27) without effect.
#include <QTest>
#include <cstring>

#include "app/request_dispatch.h"
#include "engine/request.h"
#include "engine/run_state.h"
#include "execution/trace.h"
#include "resources/string_table.h"
#include "recording_host.h"
#include "shell/shell_fixture.h"
#include "windows/history_window.h"

namespace {

// Each test starts with a stopped target and a window that is laid out, registered under its kind
// and read once. The rectangle goes into the layout record before ApplyLayout places the window
// from it.
struct HistoryWindowTest : ShellFixture {
    HistoryWindowTest() {
        TrcMarkUnavailable();
        g_targetRunState = kRunStopped;
        g_layout[kKindHistory].rect = {0, 0, 500, 200};
        window = new THistoryWindow("history", host);
        area.addSubWindow(window);
        window->ApplyLayout(0);
        g_windowsByKind[kKindHistory] = window;
        window->Refresh();
    }
    ~HistoryWindowTest() override {
        // The table and the run state are globals that outlive the fixture, so neither may keep
        // this test's window or a running target.
        g_windowsByKind[kKindHistory] = nullptr;
        g_targetRunState = kRunStopped;
    }
    std::string Row(int row) const {
        std::string text = window->Canvas()->RowText(row);
        // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
        // is "", which the Row(1) check needs.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    RecordingHost host;
    THistoryWindow* window = nullptr;
};

TEST_F(HistoryWindowTest, OneHeaderAndAnEmptyLineOrTheSamplingNoticeWhileRunning) {
    EXPECT_EQ(window->View().itemCount, 1u);
    EXPECT_EQ(Row(0), "  Flam   Address:ID Status EXT   Data/Code  Instruction");
    EXPECT_EQ(Row(1), "");
    g_targetRunState = kRunFree;
    window->Refresh();
    EXPECT_EQ(window->View().itemCount, 1u);
    // The notice takes the header's place in row 0; the item count stays 1.
    EXPECT_EQ(Row(0), StringTableEntry(kStringHistorySampling));  // "ヒストリトレースサンプル中です"
}

TEST_F(HistoryWindowTest, ItsCommandsAreGreyAndItsRefreshRequestChangesNothing) {
    for (const bool running : {false, true}) {
        g_targetRunState = running ? kRunFree : kRunStopped;
        for (const uint16_t id : {478, 479, 480, 510, 514}) {
            SCOPED_TRACE(id);
            const std::optional<GuiCommandState> state = window->CommandState(id);
            // An empty optional fails here: the window must answer for the id itself, and the next
            // line dereferences the answer.
            ASSERT_TRUE(state);
            EXPECT_FALSE(state->enabled);
        }
    }
    g_targetRunState = kRunStopped;
    GuiInstallHistoryWindow();
    const TraceHistoryRecord before = g_traceHistory;
    g_engineRequest.code = kRequestHistoryRefresh;
    GuiDispatchRequest(nullptr);
    // The code back at none shows that the dispatcher took the request, so the unchanged record is
    // not just a request left waiting.
    EXPECT_EQ(g_engineRequest.code, kRequestNone);
    EXPECT_EQ(window->View().itemCount, 1u);
    EXPECT_EQ(std::memcmp(&before, &g_traceHistory, sizeof before), 0);
    EXPECT_TRUE(host.commands.empty());
}

}  // namespace
