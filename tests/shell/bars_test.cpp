// The frame's commands enabled by the run state, the tool bar built from its
// definition, the window bar, and the status bar's gadgets and hints.
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/frame.h"
#include "app/mdi_app.h"
#include "app/status_bar.h"
#include "app/tool_bars.h"
#include "engine/request.h"
#include "execution/run_words.h"
#include "gui/command_router.h"
#include "gui/menus.h"
#include "loader/load_state.h"
#include "shell/shell_fixture.h"

namespace {

struct CommandStateTest : ::testing::Test {
    CommandStateTest() { TestApplication(); }
    // These globals outlive the test, so they go back to the stopped, empty state that other tests
    // in the same program start from.
    ~CommandStateTest() override {
        g_boardRunState = 0;
        g_engineKeyInput.state = 0;
        g_activeKind = 0;
        g_ldLastName[0] = '\0';
    }
    TMDIApp app;
};

TEST_F(CommandStateTest, MenuItemsFollowTheRunStateTheActiveWindowAndTheLoadedModule) {
    struct Case {
        const char* what;
        uint16_t runState, engineState, activeKind;
        const char* module;
        // Only the ids listed are checked; one that stands in neither list is left open for that
        // case. Command 416 runs against the others: it is disabled when stopped and enabled when
        // running or busy, and the busy case shows that the engine state alone is enough, with the
        // board's run state at 0.
        std::vector<uint16_t> enabled, disabled;
    } const cases[] = {
        {"stopped in a list window",
         0,
         kStateIdle,
         kKindWatch,
         "",
         {406, 411, 413, 414, 415, 404, 403, 424, 530, 531},
         {407, 412, 416, 417, 512, 513, 539}},
        {"stopped in a code window", 0, kStateIdle, kKindCode, "demo-O0.elf", {407, 411, 412, 417}, {416}},
        {"running",
         kBoardGo,
         kStatePolling,
         kKindCode,
         "demo-O0.elf",
         {416, 404, 24361, 24362},
         {406, 407, 411, 412, 414, 417}},
        {"busy", 0, kStateBusy, kKindCommand, "", {416}, {406, 411, 413}},
    };
    for (const Case& c : cases) {
        g_boardRunState = c.runState;
        g_engineKeyInput.state = c.engineState;
        g_activeKind = c.activeKind;
        // The name is a fixed array, so the copy is bounded and terminated; an empty module clears
        // the name left by the previous case.
        std::snprintf(g_ldLastName.data(), g_ldLastName.size(), "%s", c.module);
        for (const uint16_t id : c.enabled) EXPECT_TRUE(GuiCommandStateNow(id).enabled) << c.what << ": " << id;
        for (const uint16_t id : c.disabled) EXPECT_FALSE(GuiCommandStateNow(id).enabled) << c.what << ": " << id;
    }
    // A popup runs its items' enablers as it opens.
    QMenuBar bar;
    GuiFillMenuBar(&bar, GuiMergeMenus(FrameMenuDescriptor(), nullptr));
    // The menu is found by position, the fifth on the bar, so a menu added before it in the
    // frame's descriptor would shift this index.
    QMenu* run = bar.actions().at(4)->menu();
    ASSERT_NE(run, nullptr);
    // The engine state is still busy from the last case; with the board running as well, 416 must
    // be the only command left enabled in this menu.
    g_boardRunState = kBoardGo;
    GuiUpdateCommandActions(run);
    for (QAction* action : run->actions()) {
        const std::optional<uint16_t> id = GuiActionCommand(action);
        // Entries without a command id, such as separators, have no state to compare.
        if (id) {
            EXPECT_EQ(action->isEnabled(), *id == 416) << *id;
        }
    }
}

TEST(ToolBar, ItIsBuiltFromItsDefinitionAndBuiltAgainWhenThatChanges) {
    TestApplication();
    TMDIApp app;
    g_layout = LayoutTable{};
    // The bar has no parent widget that would delete it, so the unique_ptr owns it.
    std::unique_ptr<QToolBar> empty(TMDIApp::BuildToolBar(nullptr, false));
    EXPECT_TRUE(empty->actions().isEmpty()) << "a project file without a Tool Bar line";
    // The 411 behind the end mark must not appear: six entries give four actions, the separator
    // counting as one.
    g_layout.toolBarButtons = {406, kToolSeparator, 414, 24362, kToolEnd, 411};
    std::unique_ptr<QToolBar> bar(TMDIApp::BuildToolBar(nullptr, true));
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    const QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), 4) << "the list ends at its end mark";
    EXPECT_TRUE(actions[1]->isSeparator());
    // The 0 only fills the separator's place, so that the indexes match those of the actions; the
    // loop skips it.
    const uint16_t expected[] = {406, 0, 414, 24362};
    for (int i : {0, 2, 3}) {
        EXPECT_EQ(GuiActionCommand(actions[i]), expected[i]);
        EXPECT_FALSE(actions[i]->icon().isNull()) << expected[i];
        EXPECT_FALSE(actions[i]->isEnabled()) << "disabled until the enablers run";
    }
    EXPECT_EQ(actions[2]->toolTip(), "ｽﾃｯﾌﾟ実行");
    EXPECT_EQ(actions[2]->statusTip(), "ｽﾃｯﾌﾟ実行");
    GuiUpdateCommandActions(bar.get());
    EXPECT_TRUE(actions[0]->isEnabled());
    // The same bar object is refilled: its four old actions must be gone and only 419 left.
    g_layout.toolBarButtons = {419, kToolEnd};
    GuiRebuildToolBar(bar.get());
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(GuiActionCommand(bar->actions()[0]), 419);
    // The layout table is global, so the button list is cleared for the tests that follow.
    g_layout = LayoutTable{};
}

TEST(WindowBar, ItHoldsThePlaceButtonAndTheWindowsButtonsAndTheHistoryStaysGrey) {
    TestApplication();
    TMDIApp app;
    std::unique_ptr<QToolBar> bar(TMDIApp::BuildWindowBar(nullptr, false));
    std::vector<int> ids;
    // Separators become -1, so that one comparison checks both order and grouping. Every other
    // action must carry a command id, as the optional is read without a test.
    for (QAction* action : bar->actions()) ids.push_back(action->isSeparator() ? -1 : *GuiActionCommand(action));
    EXPECT_EQ(ids, (std::vector<int>{421, -1, 543, 542, 531, 532, 533, 534, 535, 536, 537, 538, 539, 541, -1, 544}));
    GuiUpdateCommandActions(bar.get());
    for (QAction* action : bar->actions())
        if (!action->isSeparator()) {
            EXPECT_EQ(action->isEnabled(), *GuiActionCommand(action) != 539);
        }
}

// Renders the widget to an image and samples its middle. The cases use a blank or an empty text,
// so no glyph can cover the background there.
QRgb CentrePixel(QWidget* w) { return w->grab().toImage().pixel(w->width() / 2, w->height() / 2); }

TEST(StatusBar, MessagesTakeTheirHighlightsColoursThePcItsFormAndAHintHidesTheGadgets) {
    TestApplication();
    TVDStatusBar bar;
    bar.resize(600, bar.sizeHint().height());
    bar.show();
    const QColor face = bar.palette().color(QPalette::Button);
    // A highlight colours the gadget only while there is text: 1 with a single space is red, 1
    // with an empty string keeps the button face, though Highlight() still returns 1.
    struct Case {
        int highlight;
        const char* text;
        QColor background;
    } const cases[] = {{1, " ", Qt::red}, {2, " ", Qt::yellow}, {0, " ", face}, {1, "", face}};
    for (const Case& c : cases) {
        bar.SetMessage(c.text, c.highlight);
        EXPECT_EQ(CentrePixel(bar.MessageGadget()), c.background.rgb()) << c.highlight << " '" << c.text << "'";
        EXPECT_EQ(bar.Highlight(), c.highlight);
    }
    bar.SetPc(0x3e0012c);
    // The address is padded to eight upper-case hex digits.
    EXPECT_EQ(bar.PcText(), "03E0012C");
    bar.SetHintText("ｽﾃｯﾌﾟ実行\nｽﾃｯﾌﾟ実行");
    EXPECT_TRUE(bar.MenuHintShown());
    EXPECT_TRUE(bar.MessageGadget()->isHidden());
    // An empty hint ends the hint and brings the gadgets back; the message is still the empty one
    // of the last case.
    bar.SetHintText("");
    EXPECT_FALSE(bar.MenuHintShown());
    EXPECT_FALSE(bar.MessageGadget()->isHidden());
    EXPECT_EQ(bar.MessageText(), "");
    // A hint keeps a plain status message but drops a highlighted one.
    bar.SetMessage("Load 64%", 1);
    bar.SetHintText("ﾛｰﾄﾞ");
    bar.SetHintText("");
    EXPECT_EQ(bar.MessageText(), "Load 64%");
    bar.SetMessage("Sysc ON", 2);
    // Highlight 2 is the one whose message is lost to a hint; the message set with highlight 1
    // above came back after it.
    bar.SetHintText("ﾛｰﾄﾞ");
    bar.SetHintText("");
    EXPECT_EQ(bar.MessageText(), "");
}

}  // namespace
