/*
 * Checks how the engine's coroutine and the window side hand control to each other, and how errors
 * and retmain jumps leave the code they interrupt. A test body is the window side: it creates a
 * coroutine and enters it with EngResume, or calls a routine directly inside EngCallBracketed.
 * Both sides report through shared globals such as g_engineError and g_engineKeyInput, so the
 * fixture clears these around each test. The fatal handler is replaced by one that throws, which
 * lets a test catch what would be a fatal box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/command_file.h"
#include "engine/console.h"
#include "engine/console_routing.h"
#include "engine/coroutine.h"
#include "engine/error_words.h"
#include "engine/macro_switches.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "engine/retmain.h"

#if defined(__SANITIZE_ADDRESS__)
#define COROUTINE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COROUTINE_TEST_ASAN 1
#endif
#endif
#ifdef COROUTINE_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

struct FatalBox {};

class CoroutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_engineError = 0;
        g_engineKeyInput.errorWord = 0;
        g_retmain = RetmainWords{};
        EngSetFatalHandler([] { throw FatalBox{}; });
        EngTakeCapture();
    }
    // The test body's locals are gone by now, and a coroutine still suspended in EngYield holds
    // references to them, so it must be destroyed here and not resumed.
    void TearDown() override {
        EngDestroyCoroutine();
        EngSetFatalHandler(nullptr);
        g_engineKeyInput.errorWord = 0;
        g_engineError = 0;
    }
};

TEST_F(CoroutineTest, ResumeStartsTheEntryAndYieldReturnsToTheWindowSide) {
    std::vector<int> trace;
    EngCreateCoroutine([&] {
        trace.push_back(1);
        EngYield();
        trace.push_back(3);
        EngYield();
    });
    // Creating the coroutine does not run its entry; the first EngResume does, which is why 1 is
    // traced ahead of 2.
    EXPECT_TRUE(trace.empty());
    EngResume();
    trace.push_back(2);
    EXPECT_EQ(g_engineCoroutine.active, 0u);
    EngResume();
    EXPECT_EQ(trace, (std::vector<int>{1, 2, 3}));
}

TEST_F(CoroutineTest, YieldOutsideTheEngineDoesNothing) {
    EngYield();
    EXPECT_EQ(g_engineCoroutine.active, 0u);
}

TEST_F(CoroutineTest, CallOnGuiStackRunsOnTheWindowSideAndPassesExceptions) {
    int calls = 0;
    bool caught = false;
    EngCreateCoroutine([&] {
        EngCallOnGuiStack([&] {
            ++calls;
            EXPECT_EQ(g_engineCoroutine.active, 0u);  // running on the window side
        });
        try {
            EngCallOnGuiStack([] { throw std::runtime_error("x"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
        // Keeps the entry from returning, so that the unfinished state checked below shows the
        // single resume got exactly this far.
        EngYield();
    });
    EngResume();  // one resume: the calls are served and the engine continues at once
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(caught);
    EXPECT_FALSE(g_engineCoroutine.finished);
}

TEST_F(CoroutineTest, ErrorInsideWindowBracketOnlySetsTheErrorWord) {
    // The 7 is a marker: the bracket must return with the value that stood before the call,
    // whatever the abort did to it.
    g_engineError = 7;
    bool completed = EngCallBracketed([] { EngAbort(kMsgDataError); });
    EXPECT_FALSE(completed);
    // The error word holds the message number plus one, which leaves 0 free to mean that no error
    // is waiting.
    EXPECT_EQ(g_engineKeyInput.errorWord, kMsgDataError + 1);
    EXPECT_EQ(g_engineError, 7);
    EXPECT_EQ(EngRetmainHeld(), 0u);
    EXPECT_EQ(EngTakeCapture(), "");  // nothing printed
    // With an error waiting, a further bracket skips its routine.
    bool ran = false;
    EXPECT_FALSE(EngCallBracketed([&] { ran = true; }));
    EXPECT_FALSE(ran);
}

// An exception of a type the bracket does not know must pass through to the caller, yet the
// bracket still gives up its hold and restores g_engineError from 1 to 7 on the way out.
TEST_F(CoroutineTest, AnotherExceptionLeavesTheBracketAsAJumpDoes) {
    struct Foreign {};
    g_engineError = 7;
    EXPECT_THROW(EngCallBracketed([] {
                     g_engineError = 1;
                     throw Foreign{};
                 }),
                 Foreign);
    EXPECT_EQ(EngRetmainHeld(), 0u);
    EXPECT_EQ(g_engineError, 7);
}

TEST_F(CoroutineTest, NestedBracketsKeepTheOuterBracketInForce) {
    bool outerReachedEnd = false;
    EngCallBracketed([&] {
        EngCallBracketed([] { EngJumpRetmain(); });
        // The inner jump released only the inner hold. Had it released both, the next jump would
        // find no bracket and end in the fatal handler.
        EXPECT_EQ(EngRetmainHeld(), 1u);
        outerReachedEnd = true;
        EngJumpRetmain();  // still caught by the outer bracket
    });
    EXPECT_TRUE(outerReachedEnd);
    EXPECT_EQ(EngRetmainHeld(), 0u);
}

TEST_F(CoroutineTest, JumpWithoutBracketOnTheWindowSideShowsRetmain1) { EXPECT_THROW(EngJumpRetmain(), FatalBox); }

TEST_F(CoroutineTest, JumpBeforeTheLoopIsArmedShowsRetmain0) {
    bool fatal = false;
    // The entry never calls EngMarkRetmain, so the jump has no target. The FatalBox must arrive on
    // the engine's own stack, where this catch lets the entry return and the resume loop end.
    EngCreateCoroutine([&] {
        try {
            EngJumpRetmain();
        } catch (const FatalBox&) {
            fatal = true;
        }
    });
    EngResume();  // the box is a request to the window side first
    while (!g_engineCoroutine.finished) EngResume();
    EXPECT_TRUE(fatal);
}

TEST_F(CoroutineTest, AbortWithCommandErrorLeavesTheFlagClearInTheEngine) {
    // Starts at -1 so that a jump that never arrives is not mistaken for a cleared flag.
    int16_t flagAfter = -1;
    EngCreateCoroutine([&] {
        EngMarkRetmain();
        try {
            EngAbort(kMsgCommandError);
        } catch (const RetmainJump&) {
            flagAfter = g_engineError;
        }
    });
    EngResume();
    EXPECT_EQ(flagAfter, 0);
}

TEST_F(CoroutineTest, AbortClosesTheCommandFileAndLogAndSwitchesListingOn) {
    // The fixture does not reset these three globals; the abort itself has to bring them back.
    g_commandFileOpen = 1;
    g_consoleRouting.commandLog = [](int) {};
    g_listing = 0;
    EngCallBracketed([] { EngAbort(kMsgDataError); });
    EXPECT_EQ(g_commandFileOpen, 0);
    EXPECT_EQ(g_consoleRouting.commandLog, nullptr);
    EXPECT_EQ(g_listing, 1);
}

TEST_F(CoroutineTest, TerminateOnlyPostsRequest100Again) {
    EngCreateCoroutine([] { EngTerminate(); });
    for (int i = 0; i < 3; ++i) {
        EngResume();
        EXPECT_EQ(g_engineKeyInput.state, kStateTerminated);
    }
}

// A fiber that dies leaves marks in the sanitizer's picture of its stack
// (frames it never returned from); the next engine's stack, mapped at the same
// addresses, must not inherit them as out-of-scope locals of its own.
TEST_F(CoroutineTest, AFreshEngineStackIsCleanWhereTheLastOneLeftMarks) {
#ifdef COROUTINE_TEST_ASAN
    // The first engine marks the range from 256 KB to 128 KB below its frame. The second looks
    // from 512 KB up to 4096 bytes below its own, which covers that range even if the frames
    // differ a little and leaves out the stack just under the running frame.
    constexpr std::uintptr_t kBelow = 256 * 1024;
    constexpr std::size_t kSpan = 128 * 1024;
    // Addresses in the unused part of the running stack, below the current frame.
    const auto below = [](std::uintptr_t bytes) {
        return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) - bytes);
    };
    EngCreateCoroutine([&] {
        __asan_poison_memory_region(below(kBelow), kSpan);  // a frame abandoned there
    });
    EngResume();
    ASSERT_TRUE(g_engineCoroutine.finished);
    // Not null at the start, so the test fails if the second entry never runs; the sanitizer's
    // query returns null only when no byte in the range is poisoned.
    const void* marked = reinterpret_cast<const void*>(1);
    EngCreateCoroutine([&] { marked = __asan_region_is_poisoned(below(2 * kBelow), 2 * kBelow - 4096); });
    EngResume();
    EXPECT_EQ(marked, nullptr);
#else
    GTEST_SKIP() << "only the sanitizer keeps a picture of the stack";
#endif
}

}  // namespace
