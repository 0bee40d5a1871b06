// The MDI client: Tile by the fixed plan, Cascade, the icons of minimised
// windows, and the keys it leaves to the windows or passes to the active one.
#include <QTest>

#include "app/core/tile_plan.h"
#include "shell/shell_fixture.h"

namespace {

// Arranges real child windows in the client area and compares where they land with the tile plan
// and with the layout table, which must record each new place. RectOf turns a widget's geometry
// into the table's rectangle type so that the two can be compared directly. The key test follows a
// key from a window's canvas or from the client itself and looks at which window is active
// afterwards. It depends on the global first-paint flag, which it sets halfway and clears at the
// end.
LayoutRect RectOf(const QWidget& w) { return GuiLayoutRect(w.geometry()); }

// Counts key presses on their way to the watched object. It returns false so that the press still
// arrives and can travel on to the parent widgets as usual.
struct KeyCount : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++presses;
        return false;
    }
};

TEST_F(ShellFixture, TilePlacesTheShownWindowsByThePlanAndSkipsTheMinimised) {
    const uint8_t kinds[] = {kKindCode, kKindCommand, kKindWatch, kKindRegister, kKindStack, kKindBreak};
    // All the windows start on the same rectangle, so matching the plan afterwards means that Tile
    // moved them.
    for (const uint8_t kind : kinds) Add(kind, {}, {10, 10, 300, 200});
    g_windowsByKind[kKindBreak]->showMinimized();
    auto* inspect = new TextWindow(kKindInspect, {});
    area.AddChild(inspect);
    inspect->show();
    area.Tile();
    EXPECT_TRUE(inspect->isHidden()) << "Tile closes the inspect windows";
    const uint8_t shown[] = {kKindCode, kKindCommand, kKindWatch, kKindRegister, kKindStack};
    // The expected plan is worked out from the five shown kinds alone; had Tile counted the
    // minimised window, it would have planned for six and the rectangles would differ.
    const TilePlan plan = AppTilePlan(shown, area.width(), area.height());
    ASSERT_EQ(plan.windows.size(), 5u);
    for (const TilePlacement& p : plan.windows) {
        EXPECT_EQ(RectOf(*g_windowsByKind[p.kind]), p.rect) << int(p.kind);
        EXPECT_EQ(g_layout[p.kind].rect, p.rect) << int(p.kind);
        EXPECT_EQ(g_layout[p.kind].show, kShowNormal) << int(p.kind);
    }
    // The recorded client is two less than the area in width and in height: an area 800 wide is
    // recorded as 798.
    EXPECT_EQ(g_layout[kKindClient].rect, (LayoutRect{0, 0, area.width() - 2, area.height() - 2}));
    EXPECT_TRUE(g_windowsByKind[kKindBreak]->isMinimized());
    const QWidget& icon = *g_windowsByKind[kKindBreak];
    // QRect's bottom is the last row inside the rectangle, so height - 1 means that the icon
    // touches the lower edge of the viewport.
    EXPECT_EQ(icon.geometry().bottom(), area.viewport()->height() - 1) << "the icon lies along the bottom";
    EXPECT_EQ(icon.x(), 0);
}

TEST_F(ShellFixture, TileWithEveryWindowMinimisedDoesNothing) {
    Add(kKindWatch, {}, {10, 10, 300, 200})->showMinimized();
    Add(kKindMemory, {}, {20, 20, 300, 200})->showMinimized();
    // Tile records the client's size when it places windows, so an unchanged rectangle shows that
    // it stopped before that.
    const LayoutRect client = g_layout[kKindClient].rect;
    area.Tile();
    EXPECT_EQ(g_layout[kKindClient].rect, client);
    EXPECT_TRUE(g_windowsByKind[kKindWatch]->isMinimized());
    EXPECT_TRUE(g_windowsByKind[kKindMemory]->isMinimized());
}

TEST_F(ShellFixture, CascadeStepsTheWindowsAndRestoresAMaximisedOne) {
    TextWindow* watch = Add(kKindWatch, {}, {0, 0, 300, 200});
    TextWindow* memory = Add(kKindMemory, {}, {0, 0, 300, 200});
    // Set to the other mode so that the change to kPlaceActual can be seen; the client's rectangle
    // is emptied below for the same reason.
    g_layout[kKindWatch].placeMode = kPlaceScaled;
    area.setActiveSubWindow(memory);
    memory->showMaximized();
    g_layout[kKindClient].rect = {};
    area.Cascade();
    EXPECT_FALSE(memory->isMaximized());
    EXPECT_NE(watch->pos(), memory->pos());
    EXPECT_EQ(g_layout[kKindWatch].placeMode, kPlaceActual);
    EXPECT_EQ(g_layout[kKindWatch].rect, RectOf(*watch)) << "the new places are recorded";
    EXPECT_EQ(g_layout[kKindClient].rect, (LayoutRect{0, 0, area.width() - 2, area.height() - 2}));
}

TEST_F(ShellFixture, TheAreasOwnKeysAreOffAndItsKeysGoToTheActiveWindowAfterTheFirstPaint) {
    TextWindow* watch = Add(kKindWatch, {});
    TextWindow* memory = Add(kKindMemory, {});
    TextWindow* stack = Add(kKindStack, {});
    area.setActiveSubWindow(watch);
    // The keys are sent to the canvas, where the user's keys arrive, and have to pass up through
    // the window before the client could act on them.
    watch->Canvas()->setFocus();
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
    } const kept[] = {
        {Qt::Key_F4, Qt::ControlModifier}, {Qt::Key_W, Qt::ControlModifier}, {Qt::Key_F6, Qt::ControlModifier}};
    // Qt's MDI classes use these keys to close a child window or to switch to another; here the
    // watch window must stay open, not minimised and active.
    for (const Case& c : kept) {
        QTest::keyClick(watch->Canvas(), static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_FALSE(watch->isMinimized()) << c.key;
        EXPECT_EQ(area.activeSubWindow(), watch) << c.key;
    }
    QTest::keyClick(watch->Canvas(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(area.activeSubWindow(), memory) << "Ctrl+Tab moves one window on";
    area.setActiveSubWindow(watch);
    area.setFocus();
    QTest::keyClick(&area, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(area.activeSubWindow(), watch) << "before the first paint the client passes nothing on";
    // The same key is sent twice with only this flag changed between, so the flag alone decides
    // whether the client hands it to the active window.
    g_firstPaintDone = 1;
    area.setFocus();
    QTest::keyClick(&area, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(area.activeSubWindow(), stack);
    // A key the window leaves unused reaches it once, not again from the client.
    KeyCount count;
    stack->Canvas()->installEventFilter(&count);
    stack->Canvas()->setFocus();
    // Qt offers an unused key to the parent widgets, so Z climbs from the canvas to the client. If
    // the client passed it to the active window again, the count would be 2.
    QTest::keyClick(stack->Canvas(), Qt::Key_Z);
    EXPECT_EQ(count.presses, 1);
    g_firstPaintDone = 0;
}

}  // namespace
