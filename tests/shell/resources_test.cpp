// Every string, menu, dialog and icon the shell names by number is there, and
// help opens the pages beside the program.
#include <gtest/gtest.h>

#include "app/core/help_topics.h"
#include "app/frame.h"
#include "app/help.h"
#include "app/setup_launch.h"
#include "gui/dialog_base.h"
#include "gui/gui_text.h"
#include "gui/help_window.h"
#include "gui/icons.h"
#include "gui/menus.h"
#include "gui/message_box.h"
#include "resources/string_table.h"
#include "shell/shell_fixture.h"

namespace {

// Looks up by number the strings, menus, icons, dialog controls, hints and help pages that the
// shell uses. The checks mostly loop over ids and put the id into the failure message, so that one
// run names each number that is absent instead of stopping at the first. The help test also
// depends on g_programDirectory, which it points at the built program and clears afterwards.
TEST(ShellResources, EveryNumberTheShellNamesExists) {
    TestApplication();
    std::vector<uint16_t> strings = {803,
                                     1001,
                                     1002,
                                     1003,
                                     1004,
                                     1007,
                                     1018,
                                     1023,
                                     900,
                                     901,
                                     2390,
                                     2391,
                                     kStringButtonOk,
                                     kStringButtonCancel,
                                     kStringButtonYes,
                                     kStringButtonNo};
    // Each window kind has a string at 950 plus its kind number, so kind 0 uses string 950 and
    // kind 3 string 953.
    for (uint16_t kind = 0; kind < kChildKinds; ++kind) strings.push_back(static_cast<uint16_t>(950 + kind));
    for (const uint16_t id : strings) EXPECT_TRUE(StringTableHas(id)) << "string " << id;
    // Without a child descriptor the merge gives the frame's own popups alone.
    EXPECT_EQ(GuiMergeMenus(FrameMenuDescriptor(), nullptr).size(), 8u) << "menu 100's eight popups";
    for (uint16_t kind = 0; kind < kChildKinds; ++kind) {
        const GuiMenuDescriptor child = WindowMenuDescriptor(kind);
        EXPECT_NE(GuiMenuResource(child.menu), nullptr) << "menu " << child.menu;
        // A window's icon has the same number as its menu, so the one descriptor field serves both
        // lookups.
        EXPECT_FALSE(GuiIcon(child.menu).isNull()) << "icon " << child.menu;
        // The window's popup stands sixth, in the Object group.
        EXPECT_EQ(GuiMergeMenus(FrameMenuDescriptor(), &child).at(5), &GuiMenuResource(child.menu)->back());
    }
    EXPECT_FALSE(GuiIcon(100).isNull());
    const std::vector<uint16_t> commands = GuiMenuCommandIds();
    for (const uint16_t id : {406, 407, 403, 530, 24310, 486, 487, 32040, 32041, 32042, 24361, 24362})
        EXPECT_NE(std::find(commands.begin(), commands.end(), id), commands.end()) << "command " << id;
    // The dialog is never shown: its controls have to exist as soon as it is constructed.
    const DialogBase about(nullptr, 100);
    for (const int id : {100, 101, 102, kIdOk}) EXPECT_NE(about.Control(id), nullptr) << "dialog 100 control " << id;
}

TEST(ShellResources, EveryCommandHasItsHintAndEveryButtonItsPictureAndLabel) {
    TestApplication();
    // Menu 100's commands, the tool-bar palette and the window bar.
    std::vector<uint16_t> commands;
    // MenuCommands appends to the vector and goes down into popups. An id that is in the menu and
    // also in one of the lists below is merely checked twice.
    MenuCommands(*GuiMenuResource(100), commands);
    const std::vector<uint16_t> palette = {406, 407, 411, 413, 414, 415,   416,   422, 423, 419, 420, 400, 403, 482,
                                           483, 447, 424, 425, 426, 24361, 24362, 409, 410, 402, 405, 445, 486, 24310};
    const std::vector<uint16_t> windowBar = {421, 543, 542, 531, 532, 533, 534, 535, 536, 537, 538, 539, 541, 544};
    commands.insert(commands.end(), palette.begin(), palette.end());
    commands.insert(commands.end(), windowBar.begin(), windowBar.end());
    for (const uint16_t id : commands) {
        EXPECT_FALSE(GuiHintStatusText(id).isEmpty()) << "hint " << id;
        EXPECT_FALSE(GuiHintTip(id).isEmpty()) << "tip " << id;
    }
    for (const uint16_t id : palette) {
        EXPECT_FALSE(GuiIcon(id).isNull()) << "picture " << id;
        // A button's label is the string at its command id plus 1000, so button 406 takes string
        // 1406.
        EXPECT_TRUE(StringTableHas(static_cast<uint16_t>(id + 1000))) << "label " << id;
    }
    // The window bar's place button shows the tool bar's place picture.
    for (const uint16_t id : windowBar) EXPECT_FALSE(GuiIcon(id == 421 ? 420 : id).isNull()) << "picture " << id;
}

TEST(ShellResources, HelpShowsThePageOfATopicAndOfTheMenusCommands) {
    TestApplication();
    // The directory must end in a slash, because the page's path is built on it.
    g_programDirectory = std::string(VELDRAN_BIN_DIR) + "/";
    GuiShowHelpCommand(kHelpContentsCommand);
    // The contents command has to open the same page as menu command 486.
    EXPECT_TRUE(GuiHelpPageShown().endsWith("/help/" + QString::fromStdString(std::string(AppHelpCommandPage(486)))));
    // A topic is passed as an offset from kHelpTopics; offset 5 has to bring up the kHelpGeneral
    // page.
    GuiShowHelp(kHelpTopics + 5);
    EXPECT_TRUE(GuiHelpPageShown().endsWith("/help/" + QString::fromStdString(std::string(AppHelpPage(kHelpGeneral)))));
    g_programDirectory.clear();
}

}  // namespace
