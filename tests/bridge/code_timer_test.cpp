/*
 * Drives the code window's timer tick by tick against a faked engine and desk, and checks what it
 * does from a log of text entries. Make hands the timer pointers to the desk's words and hooks
 * that append to the log, so a test sets a word, ticks, and then reads both the log and the words
 * the timer wrote back. Ticks opens the gate before every tick, because the timer can shut it;
 * tests of the gate itself call Tick directly. Most expectations sit on the exact tick where a
 * count runs out.
 */
#include "app/core/code_timer.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// The engine's words and the windows, faked: every window action is logged,
// the boxes answer from a queue and the re-initialisation may raise a word.
struct FakeDesk {
    // The timer holds pointers to these words, so a test posts by assigning and sees the timer's
    // clearing in the same place.
    uint16_t errorWord = 0, engineState = 1, statusMessage = 0, hintWord = 0, abortFlags = 0, returnToKind = 0;
    std::vector<std::string> log;
    // Taken from the front, one for each box; with the queue empty a box is answered No.
    std::deque<bool> answers;
    std::deque<uint16_t> reinitErrors;  // the error word each re-initialisation raises
    bool reinitAborts = false;
    bool running = false, runRefresh = false, ctrlAlt = false;
    int active = 11, highlight = 0;
    uint32_t pc = 0x100;
    bool fresh = false;
    uint32_t freshStamp = 0;

    // The hooks capture this desk and the timer gets addresses of its words, so the desk must
    // outlive the timer and stay where it is. Declaring the desk first in each test ensures that.
    CodeTimer Make() {
        CodeTimerHooks h;
        h.destroying = [] { return false; };
        h.errorBox = [this](uint16_t word, ErrorBox box) {
            log.push_back((box == ErrorBox::kOk ? "ok " : "yesno ") + std::to_string(word));
            if (answers.empty()) return false;
            const bool yes = answers.front();
            answers.pop_front();
            return yes;
        };
        // Acts like a re-initialisation that may fail: it can raise the abort flag, and it puts
        // the next queued error into errorWord. With nothing queued errorWord is left alone, which
        // the timer takes as success.
        h.reinitTarget = [this] {
            log.push_back("reinit");
            if (reinitAborts) abortFlags = 1;
            if (!reinitErrors.empty()) {
                errorWord = reinitErrors.front();
                reinitErrors.pop_front();
            }
        };
        h.closeFrame = [this] { log.push_back("close"); };
        h.setWatchdogBoxFlag = [this] { log.push_back("watchdog flag"); };
        h.relayoutAfterReinit = [this] { log.push_back("relayout"); };
        h.stepSelection = [] {};
        h.tickFocused = [this] { log.push_back("tick"); };
        h.showStatus = [this](uint16_t word, int hl) {
            log.push_back("status " + std::to_string(word) + " " + std::to_string(hl));
        };
        h.clearStatus = [this] { log.push_back("status gone"); };
        h.showHint = [this](uint16_t id) { log.push_back("hint " + std::to_string(id)); };
        h.ctrlAltDown = [this] { return ctrlAlt; };
        h.activeKind = [this] { return active; };
        h.targetRunning = [this] { return running; };
        h.runRefreshSet = [this] { return runRefresh; };
        h.setRunRefresh = [this](bool r) { runRefresh = r; };
        h.statusHighlight = [this] { return highlight; };
        h.clearHintText = [this] { log.push_back("hint text cleared"); };
        h.currentPc = [this] { return pc; };
        h.showPc = [this](uint32_t value) { log.push_back("pc " + std::to_string(value)); };
        // Gives the stamp through the reference and the flag as the result; the timer compares the
        // stamp with its own tick count.
        h.freshActivation = [this](uint32_t& stamp) {
            stamp = freshStamp;
            return fresh;
        };
        h.clearFreshActivation = [this] {
            fresh = false;
            log.push_back("activation cleared");
        };
        h.releaseConsumedPaste = [] {};
        h.checkPower = [this] { log.push_back("power"); };
        h.activateKind = [this](int kind) { log.push_back("activate " + std::to_string(kind)); };
        return CodeTimer({&errorWord, &engineState, &statusMessage, &hintWord, &abortFlags, &returnToKind},
                         std::move(h));
    }

    // Ticks with the gate opened first, as the bars' enablers do.
    void Ticks(CodeTimer& timer, int n) {
        for (int i = 0; i < n; ++i) {
            timer.OpenGate();
            timer.Tick();
        }
    }
    // Counts entries equal to the whole text, so "hint 711" does not match "hint text cleared".
    int Count(const std::string& entry) const {
        int n = 0;
        for (const std::string& e : log) n += e == entry;
        return n;
    }
    // Keeps the entries of the error-box path in their order, so status, hint, PC and tick entries
    // do not disturb the comparison.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (const std::string& e : log) {
            if (e.rfind("ok ", 0) == 0 || e.rfind("yesno ", 0) == 0 || e == "reinit" || e == "close" ||
                e == "relayout" || e == "watchdog flag")
                boxes.push_back(e);
        }
        return boxes;
    }
};

// A shut gate leaves the error word standing for a later tick, while the tick count still moves
// on.
TEST(CodeTimer, NothingButTheCountRunsWhileTheGateIsShut) {
    FakeDesk desk;
    CodeTimer timer = desk.Make();
    desk.errorWord = 5;
    timer.Tick();
    EXPECT_EQ(timer.TickCount(), 1u);
    EXPECT_TRUE(desk.log.empty());
    EXPECT_EQ(desk.errorWord, 5);
}

struct BoxCase {
    const char* name;
    uint16_t word;
    std::deque<bool> answers;
    std::deque<uint16_t> reinitErrors;
    bool reinitAborts;
    std::vector<std::string> expected;
    bool timerGoesOn;  // the rest of the tick runs
};

// Each row lists the answers and re-initialisation errors in the order they are used up. In the
// repeated-error row the second box still shows 35, although the re-initialisation raised 41. The
// bit 15 row logs 0x8003 as 32771, that is 32768 + 3. A watchdog word ends the tick when it comes
// first, but not when a re-initialisation raises it.
const BoxCase kBoxCases[] = {
    {"a watchdog stop: OK alone, the tick ends", 808, {}, {}, false, {"ok 808"}, false},
    {"the other watchdog stop", 809, {}, {}, false, {"ok 809"}, false},
    {"No leaves the target", 35, {false}, {}, false, {"yesno 35"}, true},
    {"Yes re-initialises and lays the windows out again",
     35,
     {true},
     {},
     false,
     {"yesno 35", "reinit", "relayout"},
     true},
    {"a new error asks again with the first word",
     35,
     {true, true},
     {41},
     false,
     {"yesno 35", "reinit", "yesno 35", "reinit", "relayout"},
     true},
    {"a new watchdog stop shows its OK box", 35, {true}, {808}, false, {"yesno 35", "reinit", "ok 808"}, true},
    {"a word with bit 15 sets the watchdog-box flag",
     0x8003,
     {true},
     {},
     false,
     {"yesno 32771", "reinit", "watchdog flag"},
     true},
    {"an abort closes the frame", 35, {true}, {}, true, {"yesno 35", "reinit", "close"}, false},
};

TEST(CodeTimer, ErrorBoxes) {
    for (const BoxCase& c : kBoxCases) {
        SCOPED_TRACE(c.name);
        FakeDesk desk;
        CodeTimer timer = desk.Make();
        desk.errorWord = c.word;
        desk.answers = c.answers;
        desk.reinitErrors = c.reinitErrors;
        desk.reinitAborts = c.reinitAborts;
        desk.Ticks(timer, 1);
        EXPECT_EQ(desk.Boxes(), c.expected);
        // Whatever the answers, the word is cleared and the box flag is down again once the tick
        // returns.
        EXPECT_EQ(desk.errorWord, 0);
        EXPECT_FALSE(timer.BoxUp());
        EXPECT_EQ(desk.Count("tick"), c.timerGoesOn ? 1 : 0);
    }
}

// The single answer is used up by the first box, so the second one gets No and the log ends
// without another "reinit".
TEST(CodeTimer, AnErrorAfterTheBoxShowsTheBoxAgain) {
    FakeDesk desk;
    CodeTimer timer = desk.Make();
    desk.errorWord = 35;
    desk.answers = {true};
    desk.Ticks(timer, 1);
    desk.errorWord = 35;
    desk.Ticks(timer, 1);
    EXPECT_EQ(desk.Boxes(), (std::vector<std::string>{"yesno 35", "reinit", "relayout", "yesno 35"}));
}

// Going from 1 to 9 changes the bit of value 8. The tick that notices the change still ticks the
// window and then shuts the gate, so the count is 2 after three calls. With the state steady at 9
// the gate stays open, and the change back to 1 shuts it again.
TEST(CodeTimer, TheBusyBitChangingShutsTheGate) {
    FakeDesk desk;
    CodeTimer timer = desk.Make();
    desk.Ticks(timer, 1);
    EXPECT_TRUE(timer.GateOpen());
    desk.engineState = 9;
    timer.OpenGate();
    timer.Tick();
    EXPECT_FALSE(timer.GateOpen());
    timer.Tick();  // shut: the window is not ticked
    EXPECT_EQ(desk.Count("tick"), 2);
    desk.Ticks(timer, 1);
    EXPECT_TRUE(timer.GateOpen());
    desk.engineState = 1;
    desk.Ticks(timer, 1);
    EXPECT_FALSE(timer.GateOpen());
}

struct StatusCase {
    uint16_t word;
    uint16_t highlight;
};

// The word is logged as posted, with highlight 2 for bit 13 or for the message buffer's bit 14. It
// shows on tick 1, is still there after tick 50 and goes on tick 51, fifty ticks after it
// appeared.
TEST(CodeTimer, StatusMessagesShowWithTheirHighlightAndExpireAfter50Ticks) {
    const StatusCase cases[] = {
        {0x8000 | 28, 1},  // string + 700
        {0x4000, 2},       // the message buffer, shown as 0x2000
        {0x1000, 1},       // the board's error text
        {0x2000 | 7, 2},   // highlighted string
        {7, 1},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.word);
        FakeDesk desk;
        CodeTimer timer = desk.Make();
        desk.statusMessage = c.word;
        desk.Ticks(timer, 1);
        EXPECT_EQ(desk.statusMessage, 0);
        EXPECT_EQ(desk.Count("status " + std::to_string(c.word) + " " + std::to_string(c.highlight)), 1);
        desk.Ticks(timer, 49);
        EXPECT_EQ(desk.Count("status gone"), 0);
        desk.Ticks(timer, 1);
        EXPECT_EQ(desk.Count("status gone"), 1);
    }
}

// Message 7 shows on tick 1 and would expire on tick 51. Message 8 replaces it on tick 31, so
// nothing is gone by tick 60 and the one expiry comes on tick 81.
TEST(CodeTimer, ANewMessageRestartsTheCountdown) {
    FakeDesk desk;
    CodeTimer timer = desk.Make();
    desk.statusMessage = 7;
    desk.Ticks(timer, 30);
    desk.statusMessage = 8;
    desk.Ticks(timer, 30);
    EXPECT_EQ(desk.Count("status gone"), 0);
    desk.Ticks(timer, 21);
    EXPECT_EQ(desk.Count("status gone"), 1);
}

// The low bits, 11, plus 700 give hint 711, which shows on the third tick and is not repeated
// while unchanged.
TEST(CodeTimer, AHintShowsAfterTwoUnchangedTicksAndNotOverAMessage) {
    FakeDesk desk;
    CodeTimer timer = desk.Make();
    desk.hintWord = 0x4000 | 11;
    desk.Ticks(timer, 2);
    EXPECT_EQ(desk.Count("hint 711"), 0);
    desk.Ticks(timer, 1);
    EXPECT_EQ(desk.Count("hint 711"), 1);
    desk.Ticks(timer, 5);
    EXPECT_EQ(desk.Count("hint 711"), 1);

    desk.statusMessage = 7;
    // The message shows on the first of these ticks, so after 50 it is still up and holds the hint
    // back.
    desk.Ticks(timer, 50);
    EXPECT_EQ(desk.Count("hint 711"), 1);
    desk.Ticks(timer, 3);  // the message is gone: the hint comes back
    EXPECT_EQ(desk.Count("hint 711"), 2);
}

// The window sets the word with its change bit, as every hint it posts.
TEST(CodeTimer, TheCtrlAltHintReturnsToTheActiveKindsOnceReleased) {
    // Both forms of the word must behave alike, with and without the kind bit.
    for (const uint16_t word : {kHintCtrlAlt, static_cast<uint16_t>(kHintCtrlAlt | kHintKindBit)}) {
        SCOPED_TRACE(word);
        FakeDesk desk;
        CodeTimer timer = desk.Make();
        desk.active = 13;
        desk.ctrlAlt = true;
        desk.hintWord = word;
        desk.Ticks(timer, 3);
        EXPECT_EQ(desk.Count("hint 714"), 1);
        desk.ctrlAlt = false;
        // After release the timer itself writes the new hint word, which then has to pass the same
        // wait before 711 shows.
        desk.Ticks(timer, 3);
        EXPECT_EQ(desk.hintWord, 0x4000 | 11);
        EXPECT_EQ(desk.Count("hint 711"), 1);
    }
}

// 0x100 is logged as 256 and 0x200 as 512. Five ticks give one entry for each value, so an
// unchanged PC is not shown again.
TEST(CodeTimer, ThePcShowsWhenItChanges) {
    FakeDesk desk;
    CodeTimer timer = desk.Make();
    desk.Ticks(timer, 3);
    desk.pc = 0x200;
    desk.Ticks(timer, 2);
    EXPECT_EQ(desk.Count("pc 256"), 1);
    EXPECT_EQ(desk.Count("pc 512"), 1);
}

// The highlight has to last beyond 20 ticks before the text is cleared. runRefresh is set while
// the target runs and dropped on the first tick after it stops.
TEST(CodeTimer, WhileRunningALongHighlightClearsTheHintTextAndTheRefreshWordFollows) {
    FakeDesk desk;
    CodeTimer timer = desk.Make();
    desk.running = true;
    desk.highlight = 2;
    desk.Ticks(timer, 20);
    EXPECT_EQ(desk.Count("hint text cleared"), 0);
    EXPECT_TRUE(desk.runRefresh);
    desk.Ticks(timer, 1);
    EXPECT_EQ(desk.Count("hint text cleared"), 1);
    desk.running = false;
    desk.Ticks(timer, 1);
    EXPECT_FALSE(desk.runRefresh);
}

TEST(CodeTimer, ReturnToActivatesAfterTenTicksUnlessActive) {
    FakeDesk desk;
    CodeTimer timer = desk.Make();
    // The word holds the kind plus one, so that zero can mean no request. The activation comes on
    // the eleventh tick.
    desk.returnToKind = 12 + 1;
    desk.Ticks(timer, 10);
    EXPECT_EQ(desk.Count("activate 12"), 0);
    desk.Ticks(timer, 1);
    EXPECT_EQ(desk.Count("activate 12"), 1);
    EXPECT_EQ(desk.returnToKind, 0);

    // For a kind that is already active the word is still cleared, just without an activation.
    desk.returnToKind = 11 + 1;  // already active
    desk.Ticks(timer, 11);
    EXPECT_EQ(desk.Count("activate 11"), 0);
    EXPECT_EQ(desk.returnToKind, 0);
}

// The age is the tick count less the stamp: at tick 11 it is 10 and the activation is kept, at
// tick 12 it is 11 and it is cleared.
TEST(CodeTimer, AFreshActivationIsClearedWhenOlderThanTenTicks) {
    FakeDesk desk;
    CodeTimer timer = desk.Make();
    desk.fresh = true;
    desk.freshStamp = 1;
    desk.Ticks(timer, 11);
    EXPECT_EQ(desk.Count("activation cleared"), 0);
    desk.Ticks(timer, 1);
    EXPECT_EQ(desk.Count("activation cleared"), 1);
}

// The checks fall on ticks 32, 64 and 96, so 95 ticks give two and one more gives the third.
TEST(CodeTimer, ThePowerCheckRunsEvery32Ticks) {
    FakeDesk desk;
    CodeTimer timer = desk.Make();
    desk.Ticks(timer, 95);
    EXPECT_EQ(desk.Count("power"), 2);
    desk.Ticks(timer, 1);
    EXPECT_EQ(desk.Count("power"), 3);
}

}  // namespace
