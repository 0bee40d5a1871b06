// The project file read and written through its routines: sections at
// start, the options, the working directory, the kept texts, applied
// layouts and the rewrites that keep the old file when they fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/abort_flags.h"
#include "app/core/command_line.h"
#include "app/core/default_project.h"
#include "app/core/project_file.h"
#include "engine/engine_main.h"
#include "engine/number_words.h"
#include "engine/options.h"
#include "project_dir.h"
#include "symbols/source_files.h"

namespace {

// Builds a whole project file with a closing Ctrl-Z. The sys text must bring its own line ends; by
// default the other sections follow empty.
std::string Project(const std::string& sys, const std::string& rest = "%BRK\r\n%OPT\r\n%DIR\r\n%PRJ\r\n%END\r\n") {
    return "%SYS\r\n" + sys + rest + "\x1A";
}

TEST(ProjectFile, StartReadsTheOptionsInFrontOfTheCommandLineAndKeepsThem) {
    ProjectDir dir;
    dir.WriteProject(Project("", "%OPT\r\n-B2 -COM1\r\n%END\r\n"));
    ASSERT_TRUE(AppSetEngineOptions(" demo.elf "));
    EXPECT_EQ(GuiReadProject(kSectionOpt), ProjectRead::kRead);
    // The section's line end becomes one blank and the command line text brings its own, hence the
    // two blanks before demo.elf.
    EXPECT_STREQ(g_engineOptionText.data(), "-B2 -COM1  demo.elf ");
    // The kept text holds the section's raw bytes, line end included, not the form given to the
    // engine.
    EXPECT_EQ(g_keptOptText, "-B2 -COM1\r\n");
}

TEST(ProjectFile, OptionsTooLongWithTheCommandLineEndTheStart) {
    ProjectDir dir;
    // 4000 characters from the file and 4191 from the command line make 8191, which would just
    // fit. The blank between them is one too many.
    dir.WriteProject(Project("", "%OPT\r\n" + std::string(4000, 'o') + "\r\n%END\r\n"));
    ASSERT_TRUE(AppSetEngineOptions(std::string(4191, 'c')));
    EXPECT_EQ(AppReadStartSections(), ProjectRead::kOptionTooLong);
    EXPECT_EQ(g_abortFlags, kAbortStart);
    // The start is given up at the options, before the board is opened.
    EXPECT_EQ(dir.boardOpened, 0);
    ASSERT_EQ(dir.boxes.size(), 1u);
    EXPECT_TRUE(dir.boxes[0].starts_with("OPTION ERROR: ooo"));
    // The command line's text stays as it was, with nothing put in front of it.
    EXPECT_EQ(std::string(g_engineOptionText.data()), std::string(4191, 'c'));
}

TEST(ProjectFile, FirstSysReadingTakesTheSettingsAndOpensTheBoard) {
    ProjectDir dir;
    // Text in front of %SYS is skipped.
    dir.WriteProject("before\r\n" +
                     Project("Frame Window=[5000,-20,6000,700],0,0\r\nTool Bar=13,406\r\nStatus Bar=1\r\n"));
    EXPECT_EQ(AppReadStartSections(), ProjectRead::kRead);
    // The rectangle is kept as written even though it lies off the screen; AppFramePlacement is
    // what corrects it.
    EXPECT_EQ(g_layout[kKindFrame].rect, (LayoutRect{5000, -20, 6000, 700}));
    EXPECT_EQ(g_layout.barFlags, 13);
    EXPECT_EQ(g_layout.statusBarFlag, 1);
    EXPECT_EQ(dir.boardOpened, 1);
    EXPECT_STREQ(g_bannerTexts.productName.data(), "VELDRAN-V850E/MS1-PC");
    EXPECT_EQ(g_abortFlags, 0);
}

// Two separate starts, each with its own ProjectDir so that the abort flags and boxes begin empty.
// Without the file the board is not opened and no file is made. Without %SYS the default layout is
// used and the board is still opened; there its result of 1 is what aborts the start.
TEST(ProjectFile, MissingFileOrBoardAbortsTheStartAndAMissingSysTakesTheDefaults) {
    {
        ProjectDir dir;
        EXPECT_EQ(AppReadStartSections(), ProjectRead::kNoFile);
        EXPECT_EQ(dir.boxes, std::vector<std::string>{"VELDRAN ERROR: Can't Open DEZA850ZIV1E.QPJ"});
        EXPECT_EQ(g_abortFlags, kAbortStart);
        EXPECT_EQ(dir.boardOpened, 0);
        EXPECT_FALSE(std::filesystem::exists(kProjectFileName));
    }
    {
        ProjectDir dir;
        dir.boardResult = 1;
        dir.WriteProject("%BRK\r\n%END\r\n\x1A");
        EXPECT_EQ(GuiReadProject(kSectionSys), ProjectRead::kNoSection);
        EXPECT_EQ(g_layout.windows, AppDefaultLayout().windows);
        EXPECT_EQ(dir.boardOpened, 1);
        EXPECT_EQ(g_abortFlags, kAbortStart);
    }
}

// An applied layout works through the windows in the order of their positions, 2 before 7, once
// with mode 1 and then again with mode 2. The memo kind has no window and the inspect kind is
// never listed, so neither shows up. Unlike at start, a missing section or file does not set the
// abort flags.
TEST(ProjectFile, AppliedLayoutMovesTheWindowsBottomUpAndRunsOnWithoutTheFile) {
    ProjectDir dir;
    std::vector<std::pair<int, int>> applied;
    LayoutHooks hooks = g_layoutHooks;
    hooks.hasWindow = [](int kind) { return kind != kKindMemo; };
    // A window reporting its placement during the passes writes over its record.
    hooks.applyLayout = [&](int kind, int mode) {
        applied.emplace_back(kind, mode);
        // Wiping the record here shows that the passes don't depend on it: the rectangles read
        // from the file must be back in the layout afterwards.
        g_layout[kind].rect = {};
    };
    AppInstallLayoutHooks(hooks);
    dir.WriteProject(Project("",
                             "%USR1\r\nStack Window=[1,1,9,9],0,2\r\nWatch Window=[0,0,5,5],0,7\r\n"
                             "Memo Window=[0,0,5,5],0,1\r\nInspect Window=[0,0,5,5],0,1\r\nTool Bar=12\r\n%END\r\n"));
    EXPECT_EQ(GuiReadProject(1), ProjectRead::kRead);
    EXPECT_EQ(applied,
              (std::vector<std::pair<int, int>>{{kKindStack, 1}, {kKindWatch, 1}, {kKindStack, 2}, {kKindWatch, 2}}));
    EXPECT_EQ(g_layout[kKindStack].rect, (LayoutRect{1, 1, 9, 9}));
    // The tool bar line of an applied layout is not taken over, and the board is not opened.
    EXPECT_EQ(g_layout.barFlags, 0);
    EXPECT_EQ(dir.boardOpened, 0);

    applied.clear();
    EXPECT_EQ(GuiReadProject(2), ProjectRead::kNoSection);
    std::filesystem::remove(kProjectFileName);
    EXPECT_EQ(GuiReadProject(0x100), ProjectRead::kNoFile);
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(g_abortFlags, 0);
    EXPECT_EQ(dir.boxes.back(), "VELDRAN ERROR: Can't Open DEZA850ZIV1E.QPJ");
}

TEST(ProjectFile, WorkingDirectoryIsBoundedAndCurrentIsWrittenAsThePath) {
    ProjectDir dir;
    dir.WriteProject(Project("", "%DIR\r\n@Current\r\n%END\r\n"));
    // "@Current" is resolved when it is read, so a later write puts the path itself in the file
    // and the word is gone.
    EXPECT_EQ(GuiReadProject(kSectionDir), ProjectRead::kRead);
    EXPECT_EQ(std::string(SrcWorkDir()), std::filesystem::current_path().string());
    ASSERT_TRUE(GuiWriteProject(kSectionDir));
    EXPECT_EQ(dir.ReadProject(), Project("", "%DIR\r\n" + std::filesystem::current_path().string() + "\r\n%END\r\n"));

    // Lines ending in LF alone are read as well.
    dir.WriteProject(Project("", "%DIR\n/work/src\n%END\n"));
    EXPECT_EQ(GuiReadProject(kSectionDir), ProjectRead::kRead);
    EXPECT_STREQ(SrcWorkDir(), "/work/src");
    // A slash and 300 letters are too long; the directory read before stays in force.
    dir.WriteProject(Project("", "%DIR\r\n/" + std::string(300, 'd') + "\r\n%END\r\n"));
    EXPECT_EQ(GuiReadProject(kSectionDir), ProjectRead::kWorkDirTooLong);
    EXPECT_STREQ(SrcWorkDir(), "/work/src");
    // The current directory itself may be too long to keep.
    const std::filesystem::path deep = dir.Path() / std::string(200, 'e') / std::string(100, 'f');
    // Split into names of 200 and 100 characters, because Linux allows at most 255 bytes in one
    // name.
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    // Written by its bare name, since the project file is looked up in the current directory,
    // which is now the deep one.
    dir.Write(kProjectFileName, Project("", "%DIR\r\n@Current\r\n%END\r\n"));
    EXPECT_EQ(GuiReadProject(kSectionDir), ProjectRead::kWorkDirTooLong);
    EXPECT_STREQ(SrcWorkDir(), "/work/src");
    EXPECT_EQ(dir.boxes.size(), 2u);
}

// %END closes the text just at the start of a line, so the ones inside lines must pass through.
// Each line carries its own offset, which makes a lost or repeated piece visible, and the text
// runs past 200 KB, more than a 16-bit count could hold. Rewriting one section must give the whole
// file back byte for byte.
TEST(ProjectFile, AHugeProjectTextHoldingEndMidLineRoundTrips) {
    ProjectDir dir;
    std::string text;
    while (text.size() < 200 * 1024)
        text += "free text %END in the middle, line " + std::to_string(text.size()) + "\r\n";
    const std::string file =
        Project("Stack Window=[1,2,3,4],0,3\r\n", "%BRK\r\n%OPT\r\n%DIR\r\n%PRJ\r\n" + text + "%END\r\n");
    dir.WriteProject(file);
    EXPECT_EQ(GuiReadProject(kSectionPrj), ProjectRead::kRead);
    EXPECT_EQ(g_keptProjectText, text);
    ASSERT_TRUE(GuiWriteProject(kSectionPrj));
    EXPECT_EQ(dir.ReadProject(), file);
}

TEST(ProjectFile, ExitWritesEverySectionInOrderOnce) {
    ProjectDir dir;
    // The old file has text before %SYS and after %END, and it lacks four sections. The new one
    // drops the outer text, keeps %USR1 and adds the missing sections in their fixed order.
    dir.WriteProject("old\r\n%SYS\r\nStack Window=[1,2,3,4],0,3\r\n%USR1\r\nu1\r\n%END\r\nafter\r\n\x1A");
    GuiReadProject(kSectionSys);
    // Set directly, without reading %PRJ, so the text in the result can come only from the kept
    // copy.
    g_keptProjectText = "p\r\n";
    g_numberRadix = 10;
    ASSERT_TRUE(GuiWriteExitSections());
    // The radix is shared by the whole test program, so it is put back once the write is done.
    g_numberRadix = 16;
    const std::string text = dir.ReadProject();
    EXPECT_TRUE(text.starts_with("%SYS\r\nWatch Window=")) << text.substr(0, 40);
    // The short line that was read comes back with its remaining fields written out as zeros.
    EXPECT_NE(text.find("Stack Window=[1,2,3,4],0,3,[0,0,0],0,[0,0,0,0,0,0,0,0,0],\r\n"), std::string::npos);
    EXPECT_NE(text.find(",1,0,0]\r\n%USR1\r\nu1\r\n%BRK\r\n%OPT\r\n%DIR\r\n%PRJ\r\np\r\n%END\r\n\x1A"),
              std::string::npos)
        << text.substr(text.size() - 80);
    EXPECT_EQ(text.find("after"), std::string::npos);
    // The old file's Ctrl-Z must not be copied along with the sections.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\x1A'), 1);
}

// Three ways to fail: an old file without %END, a temporary file that can't be made, and no old
// file at all. In each case what was on disk stays as it was, and the last one does not create a
// project file.
TEST(ProjectFile, AFailedWriteKeepsTheOldFile) {
    ProjectDir dir;
    const std::string noEnd = "%SYS\r\nStack Window=[1,2,3,4],0,3\r\n\x1A";
    dir.WriteProject(noEnd);
    EXPECT_FALSE(GuiWriteProject(kSectionBrk));
    EXPECT_EQ(dir.boxes, std::vector<std::string>{"VELDRAN ERROR: Can't Write DEZA850ZIV1E.QPJ"});
    EXPECT_EQ(dir.ReadProject(), noEnd);

    const std::string good = Project("");
    // The write goes to a temporary file beside the project, named with the process id, so
    // blocking that name makes it fail before the old file is touched.
    dir.WriteProject(good);
    // The temporary file's name is taken (by a directory, which stops root too).
    const std::string temporary = std::string(kProjectFileName) + ".tmp" + std::to_string(::getpid());
    std::filesystem::create_directory(temporary);
    EXPECT_FALSE(GuiWriteProject(kSectionSys));
    EXPECT_EQ(dir.ReadProject(), good);
    std::filesystem::remove(temporary);
    std::filesystem::remove(kProjectFileName);
    EXPECT_FALSE(GuiWriteProject(kSectionSys));
    EXPECT_FALSE(std::filesystem::exists(kProjectFileName));
}

// A rename onto a link replaces the link itself, not the file it points to. The project name
// therefore ends up as a plain file and the target keeps its bytes.
TEST(ProjectFile, AWriteReplacesALinkInsteadOfWritingThroughIt) {
    ProjectDir dir;
    ProjectDir::Write("target", Project(""));
    std::filesystem::create_symlink("target", kProjectFileName);
    ASSERT_TRUE(GuiWriteProject(kSectionEnd));
    EXPECT_FALSE(std::filesystem::is_symlink(kProjectFileName));
    EXPECT_EQ(ProjectDir::Read("target"), Project(""));
}

}  // namespace
