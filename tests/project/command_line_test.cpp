// The command line as the engine's option text: the directory and response
// file options, the refusals and the native paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/command_line.h"
#include "engine/options.h"
#include "platform/cp932.h"
#include "project_dir.h"

namespace {

// One row: the arguments after the program name, and what the plan must hold for them. An empty
// optional means that no such option was found, which differs from an option with an empty value.
struct PlanCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string optionText;
    std::optional<std::string> directory;
    std::optional<std::string> responseFile;
};

class PlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTable, GivesTheOptionsTheDirectoryAndTheResponseFile) {
    const PlanCase& c = GetParam();
    const CommandLinePlan plan = AppPlanCommandLine(c.arguments);
    EXPECT_FALSE(plan.refusal);
    EXPECT_EQ(plan.optionText, c.optionText);
    EXPECT_EQ(plan.directory, c.directory);
    EXPECT_EQ(plan.responseFile, c.responseFile);
}

// Each argument gets a blank in front and the whole text one at the end, so "-xc", "Prog.elf"
// gives " -xc Prog.elf ", while no arguments give an empty text. A directory or response file
// option is taken out along with one blank: "-Da b", "demo.elf" leaves " demo.elf ". When it is
// the sole argument, two blanks remain, as in the last row. The first option of each sort is taken
// and a second stays in the text.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, PlanTable,
    ::testing::Values(
        PlanCase{"Empty", {}, "", {}, {}}, PlanCase{"KeepsTheCase", {"-xc", "Prog.elf"}, " -xc Prog.elf ", {}, {}},
        PlanCase{"DirectoryOptionInsideAWordStays", {"build-Dbg/x.elf"}, " build-Dbg/x.elf ", {}, {}},
        PlanCase{"DirectoryOptionThenABlankChangesNothing", {"-D", "demo.elf"}, " demo.elf ", {}, {}},
        PlanCase{"DirectoryWithABlank", {"-Da b", "demo.elf"}, " demo.elf ", "a b", {}},
        PlanCase{"QuotedDirectoryWithABlank", {"-d\"a b\"", "demo.elf"}, " demo.elf ", "a b", {}},
        PlanCase{"FirstOnly", {"-Done", "-Dtwo", "@r1", "@r2"}, " -Dtwo @r2 ", "one", "r1"},
        PlanCase{"ResponseFileInsideAWordStays", {"x@y"}, " x@y ", {}, {}},
        PlanCase{"QuotedResponseFile", {"@\"my opts\"", "-B2"}, " -B2 ", {}, "my opts"},
        PlanCase{"JapaneseWordsBecomeCodePage932", {"ソース.elf"}, " " + Utf8ToCp932("ソース.elf") + " ", {}, {}},
        PlanCase{"PathThroughAKanaKeepsItsSlash", {"-D/tmp/あ/b"}, "  ", "/tmp/あ/b", {}}),
    [](const auto& test) { return std::string(test.param.name); });

// An opening quote needs its closing one, for a directory and for a response file alike. The other
// two names fail in conversion: U+1F600 has no place in code page 932, and FF FE is not valid
// UTF-8.
TEST(CommandLine, RefusesAnUnclosedQuoteAndANameItCannotWrite) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"-D\"a b", "demo.elf"}, {"@\"opts"}, {"\xF0\x9F\x98\x80.elf"}, {"\xFF\xFE"}}) {
        const CommandLinePlan plan = AppPlanCommandLine(arguments);
        ASSERT_TRUE(plan.refusal) << arguments[0];
        EXPECT_EQ(plan.refusal->caption, "OPTION ERROR");
    }
    // The refusal shows the arguments joined by single blanks, without the outer blanks of the
    // option text.
    EXPECT_EQ(AppPlanCommandLine(std::vector<std::string>{"-D\"a b", "x"}).refusal->text, "-D\"a b x");
    EXPECT_EQ(kStartRefusedStatus, 255);
}

// Each line end character becomes one blank, so CR LF gives two, and one more blank is added at
// the end. That makes three after -COM1 in the first text: two for CR LF and one added once the
// Ctrl-Z is dropped. A Ctrl-Z in front of the final one stays.
TEST(CommandLine, ResponseTextTurnsLineEndsIntoBlanksAndDropsTheFinalCtrlZ) {
    EXPECT_EQ(AppResponseText("-B2\r\n-COM1\r\n\x1A"), "-B2  -COM1   ");
    EXPECT_EQ(AppResponseText("-B2\n-COM1"), "-B2 -COM1 ");
    EXPECT_EQ(AppResponseText("a\x1A\x1A"), "a\x1A ");
    EXPECT_EQ(AppResponseText(""), " ");
}

// The file opts exists just inside "a b", so it is found only if the directory changes before the
// response file is opened. Its text goes behind the arguments that are left.
TEST(CommandLine, ReadsTheResponseFileInTheNewDirectory) {
    ProjectDir dir;
    std::filesystem::create_directory("a b");
    ProjectDir::Write("a b/opts", "-B2\r\n-COM1\r\n\x1A");
    const std::vector<std::string> arguments = {"-D\"a b\"", "@opts", "demo.elf"};
    const CommandLineResult result = AppReadCommandLine(arguments);
    EXPECT_FALSE(result.refusal);
    EXPECT_FALSE(result.notice);
    EXPECT_EQ(result.optionText, " demo.elf -B2  -COM1   ");
    EXPECT_EQ(std::filesystem::current_path(), dir.Path() / "a b");
}

// A missing response file gives a notice, not a refusal, and adds nothing to the option text.
TEST(CommandLine, AMissingResponseFileIsShownAndTheStartGoesOn) {
    ProjectDir dir;
    const std::vector<std::string> arguments = {"@gone", "-B2"};
    const CommandLineResult result = AppReadCommandLine(arguments);
    ASSERT_TRUE(result.notice);
    EXPECT_EQ(result.notice->caption, "VELDRAN ERROR");
    EXPECT_EQ(result.notice->text, "Can't Open gone");
    EXPECT_FALSE(result.refusal);
    EXPECT_EQ(result.optionText, " -B2 ");
}

TEST(CommandLine, OptionsPast8191CharactersAreRefused) {
    ProjectDir dir;
    // 70 KB: a file read through a 16-bit count would have left 4.5 KB that fit.
    ProjectDir::Write("big", std::string(70 * 1024, 'x'));
    // "@fits" leaves two blanks of its own and the file's text gains one at the end: 2 + (max - 3)
    // + 1 is exactly the maximum, since the final Ctrl-Z does not count. The file "over" holds one
    // x more and lands one past it.
    ProjectDir::Write("fits", std::string(kOptionTextMax - 3, 'x') + "\x1A");
    ProjectDir::Write("over", std::string(kOptionTextMax - 2, 'x'));
    struct Case {
        std::vector<std::string> arguments;
        bool refused;
    };
    for (const Case& c : {Case{{"@big"}, true}, Case{{"@fits"}, false}, Case{{"@over"}, true},
                          Case{{std::string(9000, 'y')}, true}, Case{{std::string(kOptionTextMax - 2, 'y')}, false}}) {
        // A plain argument gains two blanks, so max - 2 characters just fit.
        const CommandLineResult result = AppReadCommandLine(c.arguments);
        EXPECT_EQ(result.refusal.has_value(), c.refused) << c.arguments[0].substr(0, 8);
        if (result.refusal) {
            EXPECT_EQ(result.refusal->caption, "OPTION ERROR");
        }
        if (!c.refused) {
            EXPECT_EQ(result.optionText.size(), kOptionTextMax);
            EXPECT_TRUE(AppSetEngineOptions(result.optionText));
        }
    }
    // A text that is too long is turned down whole, and the text accepted last in the loop stays
    // in the buffer.
    EXPECT_FALSE(AppSetEngineOptions(std::string(kOptionTextMax + 1, 'z')));
    EXPECT_EQ(std::string(g_engineOptionText.data()).size(), kOptionTextMax);
}

TEST(CommandLine, ProgramDirectoryIsNeverScannedAsCodePage932) {
    // "あ" in UTF-8 ends with 0x82, a lead byte of code page 932 that would
    // swallow the '/' behind it.
    EXPECT_EQ(AppProgramDirectory("/opt/あ/veldran"), "/opt/あ/");
    // Without a slash there is no directory part, and the result is empty.
    EXPECT_EQ(AppProgramDirectory("veldran"), "");
    EXPECT_EQ(AppProgramDirectory("./veldran"), "./");
}

}  // namespace
