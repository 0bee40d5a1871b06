// The code window's switch and line items as a popup opens: named by the
// code view's mode while a code window is active, left alone otherwise; and
// the code windows' menus offer every command the windows answer.
#include <QMenu>

#include "app/code_menu_texts.h"
#include "console_fixture.h"
#include "execution/code_view.h"
#include "gui/gui_text.h"
#include "gui/menus.h"
#include "shell_fixture.h"

namespace {

TEST(CodeMenuTexts, SwitchAndLineItemsFollowTheActiveCodeWindowsMode) {
    TestApplication();
    struct Case {
        uint16_t activeKind;
        int16_t mode;
        QString switchText, lineText;
    };
    // The choice turns on source mode against everything else: with kKindCode1 active and
    // kCodeNothing, the items read strings 1002 and 1004, the same as for disassembly. With
    // kKindWatch or kKindCommand active the mode is ignored, so the texts the items were made with
    // stay.
    const Case cases[] = {
        {kKindCode, kCodeSource, GuiString(1001), GuiString(1003)},
        {kKindCode1, kCodeSource, GuiString(1001), GuiString(1003)},
        {kKindCode, kCodeDisassembly, GuiString(1002), GuiString(1004)},
        {kKindCode1, kCodeNothing, GuiString(1002), GuiString(1004)},
        {kKindWatch, kCodeSource, "switch", "line"},
        {kKindCommand, kCodeDisassembly, "switch", "line"},
    };
    const int16_t kept = g_codeView.mode;
    for (const Case& c : cases) {
        // Each case gets a fresh menu, so a text set by the case before can't pass for this one's
        // result.
        QMenu menu;
        QAction* codeSwitch = menu.addAction("switch");
        GuiSetActionCommand(codeSwitch, 445);
        QAction* line = menu.addAction("line");
        GuiSetActionCommand(line, 446);
        // Command 447 is the control: its text must stay as it is even while the other two are
        // renamed.
        QAction* other = menu.addAction("other");
        GuiSetActionCommand(other, 447);
        g_activeKind = c.activeKind;
        g_codeView.mode = c.mode;
        GuiInitMenuPopup(&menu);
        EXPECT_EQ(codeSwitch->text(), c.switchText) << c.activeKind << ' ' << c.mode;
        EXPECT_EQ(line->text(), c.lineText) << c.activeKind << ' ' << c.mode;
        EXPECT_EQ(other->text(), "other");
    }
    EXPECT_TRUE(GuiString(1001).contains('\t'));
    // The mode goes back to its kept value because later tests share these globals. The EXPECT
    // checks above don't leave the test on failure, so this is reached either way.
    g_codeView.mode = kept;
    g_activeKind = 0;
}

TEST_F(ConsoleFixture, EachCodeWindowsMenuOffersTheCommandsTheWindowAnswersWithTheirHints) {
    for (TCODEWindow* w : {code, code1}) {
        SCOPED_TRACE(w->Kind());
        EXPECT_EQ(CommandsOutsideOwnMenu(*w), std::vector<uint16_t>{});
        // The ids come from the menu resource that the window's own descriptor names, and an id
        // with no status text fails by its number.
        std::vector<uint16_t> offered;
        MenuCommands(*GuiMenuResource(WindowMenuDescriptor(w->Kind()).menu), offered);
        for (const uint16_t id : offered) EXPECT_FALSE(GuiHintStatusText(id).isEmpty()) << "hint " << id;
    }
}

}  // namespace
