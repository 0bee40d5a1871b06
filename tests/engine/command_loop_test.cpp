/*
 * Feeds command lines to the engine in-process and checks how they are split, looked up, rebuilt
 * and refused. A line goes into g_inputLine, an engine routine runs inside EngCallBracketed, and
 * the results are read back from engine globals. An abort shows there as
 * g_engineKeyInput.errorWord, which holds the message number plus one, so 0 means no error. Since
 * that state outlives a test, the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/command_cursor.h"
#include "engine/command_loop.h"
#include "engine/command_state.h"
#include "engine/command_table.h"
#include "engine/console_words.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/macro_switches.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "execution/trace.h"

namespace {

class CommandLoopTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Puts back just these five globals. The argument list, help topic and command buffer keep
    // what the last line left in them.
    static void Reset() {
        g_engineKeyInput.errorWord = 0;
        g_engineError = 0;
        g_lastError = 0;
        g_promptChar = '>';
        g_numberRadix = 16;
    }
    static void SetLine(const char* line) {
        // Zeroing first and copying one byte less than the size keeps the text terminated; a
        // longer line is cut.
        g_inputLine.fill(0);
        std::strncpy(g_inputLine.data(), line, g_inputLine.size() - 1);
    }
    // Executes a line as the window side would call an engine routine.
    static void Execute(const char* line) {
        g_engineKeyInput.errorWord = 0;
        SetLine(line);
        // Cleared so that a buffer comparison can't pass on the text of an earlier line.
        g_commandBuffer.fill(0);
        EngCallBracketed([] { EngExecuteLine(); });
    }
    static std::vector<std::string> Split(const char* line) {
        SetLine(line);
        std::vector<std::string> args;
        g_engineKeyInput.errorWord = 0;
        EngCallBracketed(EngSplitArguments);
        for (std::size_t i = 0; i < g_arguments.count; ++i) args.emplace_back(g_arguments.arg[i]);
        return args;
    }
};

TEST_F(CommandLoopTest, SplitsArguments) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Split("  db100 , 10 ,x  "), (V{"db100", "10", "x"}));
    // The command word stays in the first argument with its operand, and quotes are kept, doubled
    // ones included.
    EXPECT_EQ(Split("E x,'a,b','it''s',c"), (V{"E x", "'a,b'", "'it''s'", "c"}));
    EXPECT_EQ(Split("D [a,b]x,[c,[d]] ,e"), (V{"D [a,b]x", "[c,[d]]", "e"}));
    EXPECT_EQ(Split("S \x83\x2C,1"), (V{"S \x83\x2C", "1"}));  // a trail byte ',' splits nothing
    // A comment line, like a lone comma, gives a count of 0 but leaves the whole line in arg[0].
    EXPECT_EQ(Split("*a,b"), V{});
    EXPECT_STREQ(g_arguments.arg[0], "*a,b");
    EXPECT_EQ(Split(","), V{});
    EXPECT_STREQ(g_arguments.arg[0], ",");
}

TEST_F(CommandLoopTest, APrintfAbandonedInsideItsTextLeavesTheFormatterAsBefore) {
    ConSetTargetByteReader([](uint32_t) -> uint8_t { EngAbort(kMsgDataError); });
    Execute("PF '[&s]',100");
    // The reader is global and would abort later tests too, so it goes before the checks.
    ConSetTargetByteReader(nullptr);
    EXPECT_EQ(g_engineKeyInput.errorWord, kMsgDataError + 1);
    EXPECT_EQ(g_printfMode, 0);
    char buffer[16];
    ConFormatToBuffer(buffer, sizeof buffer, "%d&d", 5, 6);
    // Outside the PF command '&' is plain text: %d takes 5, and 6 is left over.
    EXPECT_STREQ(buffer, "5&d");
}

TEST_F(CommandLoopTest, MalformedArgumentListsAreMessage2) {
    for (const char* line : {"D 100,", "D [100", "E 1,'abc", "D 1, "}) {
        SCOPED_TRACE(line);
        Split(line);
        EXPECT_EQ(g_engineKeyInput.errorWord, kMsgCommandFormat + 1);
        EXPECT_EQ(g_arguments.count, 0);
    }
}

TEST_F(CommandLoopTest, TakesAtMostFortyArguments) {
    std::string line = "X";
    for (int i = 0; i < 45; ++i) line += "," + std::to_string(i);
    Split(line.c_str());
    // The line has 46 parts, X and 0 to 44. X is arg[0], so number n stands in arg[n + 1] and the
    // last one kept is 38; a null follows it.
    EXPECT_EQ(g_arguments.count, 40);
    EXPECT_EQ(g_arguments.arg[40], nullptr);
    EXPECT_STREQ(g_arguments.arg[39], "38");
}

TEST_F(CommandLoopTest, LookupRebuildsTheLineBehindTheLongestName) {
    struct Case {
        const char* line;
        uint16_t topic;
        const char* buffer;
        const char* cursor;
        MessageId error;  // what the command then reports
    };
    const std::vector<Case> cases = {
        {"trc100,10", 0xE5 - 0x80, "TRC100,10", "100,10", kMsgCommandError},
        {"DEFX", 0xCB - 0x80, "DEFX", "X", kMsgDataError},  // DEF X: no such define
        {"TD X", 0xC2 - 0x80, "TD X", " X", kMsgCommandError},
        {"trg 1 , 2", 0xE6 - 0x80, "TRG 1,2", " 1,2", kMsgCommandError},
        // "==" is no assignment: the assembler command reads "==B" as its address.
        {"A==B", 0xA0 - 0x80, "A==B", "==B", kMsgAddressError},
    };
    // Every face marks the trace unavailable before its first command.
    TrcMarkUnavailable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Execute(c.line);
        EXPECT_EQ(g_helpTopic, c.topic);
        EXPECT_STREQ(g_commandBuffer.data(), c.buffer);
        // The cursor is compared only where the command was refused with this error; other
        // handlers may have read on past the name.
        if (c.error == kMsgCommandError) {
            EXPECT_STREQ(g_commandCursor, c.cursor);
        }
        EXPECT_EQ(g_engineKeyInput.errorWord, c.error + 1);
    }
    // G= is no assignment: the go command runs (here without a board).
    Execute("G=100");
    EXPECT_EQ(g_helpTopic, 0xA7 - 0x80);
    EXPECT_STREQ(g_commandBuffer.data(), "G=100");
}

TEST_F(CommandLoopTest, EmptyLinesCommentsAndUnknownWords) {
    Execute("");
    EXPECT_EQ(g_engineKeyInput.errorWord, 0);
    Execute("    ");
    EXPECT_EQ(g_engineKeyInput.errorWord, 0);
    Execute("* a comment, with commas");
    EXPECT_EQ(g_engineKeyInput.errorWord, 0);
    Execute(".");
    EXPECT_EQ(g_engineKeyInput.errorWord, kMsgCommandError + 1);
    Execute("ZZZ");
    EXPECT_EQ(g_engineKeyInput.errorWord, kMsgCommandError + 1);
    // A word that matches no name leaves topic 0, not the topic of an earlier command.
    EXPECT_EQ(g_helpTopic, 0);
}

TEST_F(CommandLoopTest, LastErrorKeepsTheLinesErrorFlag) {
    Execute("N 12");
    EXPECT_EQ(g_engineKeyInput.errorWord, kMsgDataError + 1);
    // The operand is read as decimal whatever the radix in force: under 16, "10" gives ten, not
    // sixteen.
    Execute("N 10");
    EXPECT_EQ(g_numberRadix, 10);
    // Execute doesn't clear these two, so a value left over from the failed N 12 would show here.
    EXPECT_EQ(g_lastError, 0);
    EXPECT_EQ(g_engineError, 0);
    Execute("n 16");
    EXPECT_EQ(g_numberRadix, 16);
}

TEST_F(CommandLoopTest, PromptCommand) {
    Execute("PRMPT  #");
    EXPECT_EQ(g_promptChar, '#');
    // Without a character the prompt stays as it was.
    Execute("PRMPT");
    EXPECT_EQ(g_promptChar, '#');
}

TEST_F(CommandLoopTest, NameTableIsInDescendingByteOrderWithEveryWord) {
    auto names = EngNameTable();
    for (std::size_t i = 1; i < names.size(); ++i) {
        // In descending order a longer name stands before any name it begins with, and the strict
        // comparison also rules out duplicates.
        EXPECT_GT(std::string_view(names[i - 1].name), std::string_view(names[i].name));
    }
    for (const char* word : {"WHILE{", "}ELSEIF{", "PRINTF", "PF", "#DEFINE", "%ZOL", "Q", "!", "?", ">>", "NC"}) {
        bool found = false;
        for (const auto& entry : names) found = found || std::string_view(entry.name) == word;
        EXPECT_TRUE(found) << word;
    }
    // Codes without a command still get a handler, the one that reports an illegal command.
    EXPECT_EQ(EngCommandHandler(0xB8), EngIllegalCommand);
    EXPECT_EQ(EngCommandHandler(0xFF), EngIllegalCommand);
}

}  // namespace
