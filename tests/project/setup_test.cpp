// veldran-setup writes the default project file, which reads back as the
// default layout, and never overwrites a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/core/default_project.h"
#include "app/core/placement.h"
#include "app/core/project_file.h"
#include "platform/cp932.h"
#include "project_dir.h"

namespace {

// The arguments go through the shell as they stand, so a value with a space needs its own quotes.
// The error output is thrown away; the tests judge by the exit status and the files. A program
// that ended by a signal gives -1, which no test expects.
int RunSetup(const std::string& arguments) {
    const std::string command = std::string(VELDRAN_BIN_DIR) + "/veldran-setup " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Setup, WritesTheDefaultProjectOnceAndItReadsBackAsTheDefaultLayout) {
    ProjectDir dir;
    // The argument with the slash does not count as a second file name; two plain names are a
    // wrong call, as the refusal test shows.
    ASSERT_EQ(RunSetup("--options '-B2 -COM1' /R850IZA1P DEZA850ZIV1E.QPJ"), 0);
    const std::string text = dir.ReadProject();
    EXPECT_EQ(text, AppDefaultProjectText("-B2 -COM1"));
    EXPECT_TRUE(text.ends_with("%END\r\n\x1A"));
    // Each search starts where the last one hit, so the loop proves the order of the sections as
    // well as their presence.
    std::size_t at = 0;
    for (const char* name : {"%SYS\r\n", "%USR1\r\n", "%USR2\r\n", "%USR3\r\n", "%BRK\r\n", "%OPT\r\n-B2 -COM1\r\n",
                             "%DIR\r\n@Current\r\n", "%PRJ\r\n", "%END\r\n"}) {
        const std::size_t next = text.find(name, at);
        ASSERT_NE(next, std::string::npos) << name;
        at = next;
    }

    // This call has no options, so overwriting would lose the options section's text and the
    // comparison would show it.
    EXPECT_EQ(RunSetup("DEZA850ZIV1E.QPJ"), 1);
    EXPECT_EQ(dir.ReadProject(), text);

    EXPECT_EQ(GuiReadProject(kSectionSys), ProjectRead::kRead);
    const LayoutTable defaults = AppDefaultLayout();
    EXPECT_EQ(g_layout.windows, defaults.windows);
    EXPECT_EQ(g_layout.barFlags, kToolBarShown | kWindowBarShown);
    EXPECT_EQ(g_layout.statusBarFlag, 1);
    EXPECT_TRUE(std::equal(kDefaultToolButtons.begin(), kDefaultToolButtons.end(), g_layout.toolBarButtons.begin()));
    EXPECT_EQ(g_layout[kKindFrame].rect, kDefaultFrameRect);
    // Every window stands shown at its own place in the order.
    const CreationOrder order = AppCreationOrder(g_layout);
    // Compared again after the order was worked out from the global table, to show that the
    // default layout needs no change for it. No -1 in the order means that no place is left empty.
    EXPECT_EQ(g_layout.windows, defaults.windows);
    EXPECT_EQ(std::count(order.begin(), order.end(), -1), 0);
    for (int kind = 0; kind < kChildKinds; ++kind) EXPECT_EQ(g_layout[kind].show, kShowNormal);
}

// Exit status 2 stands for a wrong call and 1 for a call that was understood but could not be
// carried out.
TEST(Setup, RefusesAWrongCallAndALink) {
    ProjectDir dir;
    EXPECT_EQ(RunSetup(""), 2);
    EXPECT_EQ(RunSetup("a b"), 2);
    // The link's target does not exist, so opening the name for writing would create it through
    // the link. The check therefore looks at the target and not at the link.
    std::filesystem::create_symlink("elsewhere", "link.QPJ");
    EXPECT_EQ(RunSetup("link.QPJ"), 1);
    EXPECT_FALSE(std::filesystem::exists("elsewhere"));
    // A four-byte UTF-8 character has no CP932 code, so the options cannot be stored. The refusal
    // has to come before the file is created, or an unfinished project would be left behind.
    EXPECT_EQ(RunSetup("--options '\xF0\x9F\x98\x80' p.QPJ"), 1);
    EXPECT_FALSE(std::filesystem::exists("p.QPJ"));
}

}  // namespace
