// The trace commands on a board without trace memory: the terminal face marks
// the trace unavailable before its first command, and from then on every
// trace command and the request runner's trace operations are a command
// error that changes nothing, stopped or running.
#include "execution/trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gui_request.h"
#include "engine/polling.h"
#include "engine/request.h"
#include "engine/status_word.h"
#include "execution/runctl.h"
#include "support/session.h"

namespace {

const std::string kDemo = std::string(VELDRAN_TEST_DATA) + "/sim/build/demo-O0.elf";
constexpr const char* kTraceCommands[] = {"TD", "TS", "TG", "TRC", "TRG", "td 5"};

// The demo program without its system-call service, so that G runs it in
// the background.
void LoadDemo(Session& s) {
    s.Type("L " + kDemo);
    s.Type("SYSC OFF");
    s.Errors();
}

// No box came up (status messages may).
void ExpectNoBox(Session& s) {
    for (const std::string& e : s.Errors()) EXPECT_EQ(e.find("[status]"), 0u) << e;
}

bool SameRecord(const TraceHistoryRecord& a, const TraceHistoryRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(TraceUnavailable, EveryTraceCommandIsACommandErrorStoppedOrRunning) {
    Session s;
    LoadDemo(s);
    ASSERT_TRUE(TrcUnavailable());
    const TraceHistoryRecord before = g_traceHistory;
    for (const bool running : {false, true}) {
        if (running) s.Type("G");
        ASSERT_EQ(RunTargetRunning(), running);
        for (const char* line : kTraceCommands) {
            SCOPED_TRACE(std::string(line) + (running ? " running" : " stopped"));
            EXPECT_EQ(s.Type(line), (std::vector<std::string>{std::string(">") + line, " コマンド エラー"}));
            // Recording was neither stopped nor restarted, and the history
            // window is not asked to wait.
            EXPECT_EQ(TrcPollStop(), 0);
            EXPECT_EQ(g_historyWait, kHistoryWaitNone);
            EXPECT_TRUE(SameRecord(g_traceHistory, before));
        }
        EXPECT_EQ(RunTargetRunning(), running);
    }
    ExpectNoBox(s);
}

TEST(TraceUnavailable, TheHistoryWindowsQuestionsGetAnEmptyTrace) {
    Session s;
    LoadDemo(s);
    TraceHistoryRecord record = g_traceHistory;
    record.firstFrame = record.lastFrame = record.frameCount = 7;
    EXPECT_EQ(TrcHistoryRange(record), 1);
    EXPECT_EQ(record.firstFrame, 0);
    EXPECT_EQ(record.lastFrame, 0);
    EXPECT_EQ(record.frameCount, 0);
    EXPECT_EQ(TrcHistoryReadable(), 1);
    struct Form {
        uint16_t options;
        const char* header;
    };
    for (const Form& f : {Form{kTraceListDisplay, "  Flam   Address:ID Status EXT   Data/Code  Instruction"},
                          Form{kTraceDumpDisplay, "  Flam  Cnt 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"}}) {
        record.options = static_cast<uint16_t>(kTraceUnavailable | f.options);
        TrcHistoryFrameText(record);
        EXPECT_STREQ(record.text.data(), f.header);
    }
    s.Type("G");
    // While the program runs the history cannot be read: recording goes on.
    EXPECT_EQ(TrcHistoryReadable(), 0);
    EXPECT_EQ(TrcHistoryRange(record), 1);
    ExpectNoBox(s);
}

TEST(TraceUnavailable, TheRequestRunnersTraceOperationsAreCommandErrors) {
    Session s;
    LoadDemo(s);
    for (const bool running : {false, true}) {
        if (running) s.Type("G");
        for (const uint16_t operation : {kGuiTraceGraph, kGuiHistoryStopGo, kGuiTraceCommand}) {
            SCOPED_TRACE(operation);
            g_statusMessageCode = 0;
            EXPECT_EQ(EngRunGuiRequest("", operation), 1);
            EXPECT_EQ(g_statusMessageCode, kMsgCommandError + 1);
            EXPECT_EQ(TrcPollStop(), 0);
            EXPECT_EQ(g_historyWait, kHistoryWaitNone);
        }
    }
}

// Nothing in this system clears the mark; a board with trace memory would
// find the commands at work: recording stopped and restarted while the
// program runs, and no data to show.
TEST(TraceAvailable, RecordingStopsAndRestartsAndThereIsNoData) {
    Session s;
    LoadDemo(s);
    g_traceHistory.options &= static_cast<uint16_t>(~kTraceUnavailable);
    struct Remark {
        ~Remark() { TrcMarkUnavailable(); }
    } remark;
    EXPECT_EQ(s.Type("TD"), (std::vector<std::string>{">TD", "トレースデータがありません"}));
    s.Type("G");
    ASSERT_TRUE(RunTargetRunning());
    EXPECT_EQ(TrcHistoryReadable(), 1) << "TD stopped recording";
    s.Type("TG");
    EXPECT_EQ(TrcHistoryReadable(), 0);
    // The history window's wait was taken by the idle poll (request 27).
    EXPECT_EQ(g_historyWait, kHistoryWaitNone);
    s.Type("TS");
    EXPECT_EQ(TrcPollStop(), 0x80);
    EXPECT_EQ(s.Type("TRC").back(), " コマンド エラー");
}

}  // namespace
