/*
 * Checks message texts, error reporting, status messages and console output on both sides of the
 * coroutine. The fixture replaces the host's message box, beep and the line sink with recorders
 * that turn CP932 text into UTF-8 for comparison. The side matters: outside the engine an error
 * only sets words and output goes to the capture, while code run through InEngine prints to the
 * line sink or raises a box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/console_routing.h"
#include "engine/coroutine.h"
#include "engine/error_words.h"
#include "engine/macro_switches.h"
#include "engine/key_wait.h"
#include "engine/line_sink.h"
#include "engine/messages.h"
#include "engine/pane_layout.h"
#include "engine/retmain.h"
#include "engine/run_state.h"
#include "engine/textscreen.h"
#include "engine/request.h"
#include "platform/cp932.h"
#include "platform/host.h"
#include "resources/string_table.h"

namespace {

struct Box {
    std::string caption, text;
    unsigned style;
};

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three hooks hold this fixture's address, so TearDown has to remove them before the
        // object goes.
        HostSetMessageBox([this](const std::string& caption, const std::string& text, unsigned style) {
            boxes.push_back({Cp932ToUtf8(caption), Cp932ToUtf8(text), style});
            return answer;
        });
        HostSetBeep([this] { ++beeps; });
        ConSetLineSink([this](std::string_view line) { lines.push_back(Cp932ToUtf8(line)); });
        g_engineKeyInput.errorWord = g_engineError = 0;
        g_statusMessageCode = g_noBeep = g_quitQuestion = 0;
        // Output is dropped while there is no screen, so the tests need one before they print.
        ConAllocScreen();
        ConLayoutPanes(kWindowKindCommand);
        EngTakeCapture();
    }
    void TearDown() override {
        HostSetMessageBox(nullptr);
        HostSetBeep(nullptr);
        ConSetLineSink(nullptr);
        EngDestroyCoroutine();
        g_engineKeyInput.errorWord = g_engineError = 0;
        g_quitQuestion = 0;
    }
    // Runs body on the engine's side, serving the error-box request.
    void InEngine(std::function<void()> body) {
        EngCreateCoroutine([body] { body(); });
        EngResume();
        while (!g_engineCoroutine.finished) {
            // Reading the code also clears it, so a box request is served once, on the window
            // side, before the engine goes on.
            if (std::exchange(g_engineRequest.code, 0) == 11) EngShowMessageBufferBox();
            EngResume();
        }
        // Hands over a last line that has no line feed yet, such as the data error text, which
        // only begins with one.
        ConFinishLineSink();
    }
    std::vector<Box> boxes;
    std::vector<std::string> lines;
    // What the box hook returns; a test changes it before the call to play the other button.
    int answer = kBoxAnswerOk;
    int beeps = 0;
};

TEST_F(MessagesTest, MessageNIsEntryNPlusOne) {
    EXPECT_EQ(Cp932ToUtf8(EngLoadMessage(kMsgCommandError)), "\n コマンド エラー");
    EXPECT_EQ(Cp932ToUtf8(EngLoadMessage(kMsgDataError)), "\n データ指定が誤りです");
    EXPECT_EQ(Cp932ToUtf8(EngLoadMessage(66)), " は登録されていません\n");
    EXPECT_EQ(Cp932ToUtf8(EngLoadMessage(65)), "\nトレースデータがありません");
    EXPECT_EQ(Cp932ToUtf8(EngLoadMessage(89)), "   ターゲット実行中   ");
    EXPECT_EQ(Cp932ToUtf8(std::string(StringTableEntry(803))), "VELDRANを終了してもよいですか？");
    EXPECT_STREQ(EngLoadMessage(7), "");  // no text for message 7
}

TEST_F(MessagesTest, ErrorOutsideTheEngineOnlySetsTheErrorWord) {
    EngReportError(kMsgCommandError);
    // That is kMsgCommandError plus one, as the error word keeps 0 for no error.
    EXPECT_EQ(g_engineKeyInput.errorWord, 35);
    EXPECT_EQ(g_engineError, 1);
    EXPECT_EQ(EngTakeCapture(), "");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MessagesTest, ErrorInsideTheEnginePrintsOrBoxes) {
    InEngine([] {
        EngReportError(kMsgDataError);
        g_boxMode = 1;
        EngReportError(kMsgAddressError);
        g_boxMode = 0;
    });
    // The message's leading line feed ends an empty line first, and its leading blank stays; the
    // box version below drops both.
    EXPECT_EQ(lines, (std::vector<std::string>{"", " データ指定が誤りです"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "VELDRAN ERROR");
    EXPECT_EQ(boxes[0].text, "アドレス指定が誤りです");  // leading line feed and blank skipped
}

TEST_F(MessagesTest, ErrorBoxTextsAndQuitQuestion) {
    EngSetBoardErrorText([] { return "link down"; });
    // The code picks the source of the text: 0xFFFF asks the board error routine, and 0 shows the
    // text passed in, or the internal error text when that is null.
    HostErrorBox(0xFFFF, nullptr);
    HostErrorBox(0, "plain");
    HostErrorBox(0, nullptr);
    // With 2 here the box adds the quit question and offers OK and Cancel. The answer is left in
    // the same variable, 1 for OK and 0 for Cancel.
    g_quitQuestion = 2;
    HostErrorBox(kMsgCommandError, nullptr);
    EngSetBoardErrorText(nullptr);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "link down");
    EXPECT_EQ(boxes[1].text, "plain");
    EXPECT_EQ(boxes[2].text, "ＶＥＬＤＲＡＮの内部エラー");
    EXPECT_EQ(boxes[3].text, "コマンド エラー\nVELDRANを終了してもよいですか？");
    EXPECT_EQ(boxes[3].style & 0xF, static_cast<unsigned>(kBoxOkCancel));
    EXPECT_EQ(g_quitQuestion, 1);
    g_quitQuestion = 2;
    answer = kBoxAnswerCancel;
    HostErrorBox(kMsgCommandError, nullptr);
    EXPECT_EQ(g_quitQuestion, 0);
}

TEST_F(MessagesTest, StatusMessagesByKind) {
    // The high bits of the posted code tell the kind: 0x8000 for 1 and 2, 0x2000 for 3, 0x4000 for
    // 5, none for 0. The low part is a string number, so message 5 gives 6, while message 7 gives
    // 28 under kinds 1 and 5. The 0x1000 posted with kind 4 is stored unchanged.
    EngPostMessage(7, 1);
    EXPECT_EQ(g_statusMessageCode, 0x8000 + 28);  // string 728
    EngPostMessage(5, 0);
    EXPECT_EQ(g_statusMessageCode, 6);
    EngPostMessage(5, 3);
    EXPECT_EQ(g_statusMessageCode, 0x2000 + 6);
    EngPostMessage(0x1000, 4);
    EXPECT_EQ(g_statusMessageCode, 0x1000);
    EngPostMessage(7, 5);
    EXPECT_EQ(g_statusMessageCode, 0x4000 + 28);
    EXPECT_EQ(Cp932ToUtf8(g_messageBuffer.data()), "現在使用できないコマンドです");
    EngPostMessage(0, 2);  // outside the engine
    EXPECT_EQ(g_statusMessageCode, 0x8000 + 29);
    EXPECT_EQ(beeps, 4);  // kinds 0, 1, 4, 5
    // Silences one message only; the call that skips its beep also clears the switch.
    g_noBeep = 1;
    EngPostMessage(5, 0);
    EXPECT_EQ(beeps, 4);
    EXPECT_EQ(g_noBeep, 0);
}

TEST_F(MessagesTest, NotRunningCheck) {
    EXPECT_EQ(EngCheckNotRunning(), 1);
    g_targetRunState = 1;
    EXPECT_EQ(EngCheckNotRunning(), 0);
    EXPECT_EQ(g_statusMessageCode, 0x8000 + 28);
    // The fixture does not reset the run state, so the test does it.
    g_targetRunState = 0;
}

TEST_F(MessagesTest, KeyWaitOutsideTheEngineReportsAnError) {
    // The wait does not return to its caller here: it reports the internal error and jumps out, so
    // the bracket says the routine was not completed.
    EXPECT_FALSE(EngCallBracketed([] { ConGetKey(); }));
    EXPECT_EQ(g_engineKeyInput.errorWord, kMsgInternalError + 1);
}

TEST_F(MessagesTest, OutputOutsideTheEngineGoesToTheBoundedCapture) {
    ConPuts("abc");
    EXPECT_EQ(EngTakeCapture(), "abc");
    // Ten characters more than the capture holds; the surplus must be lost without making it grow.
    for (std::size_t i = 0; i < kCaptureBytes + 10; ++i) ConPutc('x');
    EXPECT_EQ(EngTakeCapture().size(), kCaptureBytes);
}

TEST_F(MessagesTest, OutputBeforeTheScreenExistsIsDropped) {
    g_textScreen.cells.reset();
    ConPuts("lost");
    EXPECT_EQ(EngTakeCapture(), "");
    ConAllocScreen();
}

TEST_F(MessagesTest, ListingOffWritesNothingAnywhere) {
    std::string log;
    // The hook's lambda captures nothing, so it reaches the local string through a static pointer;
    // the hook is cleared again before that string goes away.
    static std::string* logPointer;
    logPointer = &log;
    g_consoleRouting.commandLog = [](int c) { logPointer->push_back(static_cast<char>(c)); };
    InEngine([] {
        ConPuts("shown\n");
        g_listing = 0;
        ConPuts("hidden\n");
        g_listing = 1;
    });
    g_consoleRouting.commandLog = nullptr;
    EXPECT_EQ(lines, (std::vector<std::string>{"shown"}));
    EXPECT_EQ(log, "shown\n");
}

TEST_F(MessagesTest, PutsFromColumnBlanksAHalfCharacter) {
    // "a" then the double-byte character 0x82 0xA0, then "b".
    ConPutsFromColumn(
        "a\x82\xA0"
        "b",
        2);
    EXPECT_EQ(EngTakeCapture(), " b");
    ConPutsFromColumn(
        "a\x82\xA0"
        "b",
        1);
    EXPECT_EQ(EngTakeCapture(),
              "\x82\xA0"
              "b");
    // A start column beyond the end of the text writes nothing.
    ConPutsFromColumn("ab", 5);
    EXPECT_EQ(EngTakeCapture(), "");
}

}  // namespace
