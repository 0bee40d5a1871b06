// Every string, menu, dialog and icon the shell names by number is there, and
// help opens the pages beside the program.
#include <gtest/gtest.h>

#include "app/core/help_topics.h"
#include "app/frame.h"
#include "app/help.h"
#include "app/setup_launch.h"
#include "gui/dialog_base.h"
#include "gui/help_window.h"
#include "gui/icons.h"
#include "gui/menus.h"
#include "gui/message_box.h"
#include "resources/string_table.h"
#include "shell/shell_fixture.h"

namespace {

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
    for (uint16_t kind = 0; kind < kChildKinds; ++kind) strings.push_back(static_cast<uint16_t>(950 + kind));
    for (const uint16_t id : strings) EXPECT_TRUE(StringTableHas(id)) << "string " << id;
    EXPECT_EQ(GuiMergeMenus(FrameMenuDescriptor(), nullptr).size(), 8u) << "menu 100's eight popups";
    for (uint16_t kind = 0; kind < kChildKinds; ++kind) {
        const GuiMenuDescriptor child = WindowMenuDescriptor(kind);
        EXPECT_NE(GuiMenuResource(child.menu), nullptr) << "menu " << child.menu;
        EXPECT_FALSE(GuiIcon(child.menu).isNull()) << "icon " << child.menu;
        // The window's popup stands sixth, in the Object group.
        EXPECT_EQ(GuiMergeMenus(FrameMenuDescriptor(), &child).at(5), &GuiMenuResource(child.menu)->back());
    }
    EXPECT_FALSE(GuiIcon(100).isNull());
    const std::vector<uint16_t> commands = GuiMenuCommandIds();
    for (const uint16_t id : {406, 407, 403, 530, 24310, 486, 487, 32040, 32041, 32042, 24361, 24362})
        EXPECT_NE(std::find(commands.begin(), commands.end(), id), commands.end()) << "command " << id;
    const DialogBase about(nullptr, 100);
    for (const int id : {100, 101, 102, kIdOk}) EXPECT_NE(about.Control(id), nullptr) << "dialog 100 control " << id;
}

TEST(ShellResources, HelpShowsThePageOfATopicAndOfTheMenusCommands) {
    TestApplication();
    g_programDirectory = std::string(VELDRAN_BIN_DIR) + "/";
    GuiShowHelpCommand(kHelpContentsCommand);
    EXPECT_TRUE(GuiHelpPageShown().endsWith("/help/" + QString::fromStdString(std::string(AppHelpCommandPage(486)))));
    GuiShowHelp(kHelpTopics + 5);
    EXPECT_TRUE(GuiHelpPageShown().endsWith("/help/" + QString::fromStdString(std::string(AppHelpPage(kHelpGeneral)))));
    g_programDirectory.clear();
}

}  // namespace
