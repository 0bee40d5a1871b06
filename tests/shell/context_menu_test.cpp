// The right button on a window: activation first, then the window's own
// popup of the main window's menu bar, not again within 4 ticks nor during
// a selection.
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "shell_fixture.h"

namespace {

TEST(ContextMenu, RightButtonActivatesThenShowsTheOwnPopupOutsideTheGuards) {
    TestApplication();
    g_layout = LayoutTable{};
    QMainWindow frame;
    // The frame owns the area once it is the central widget, and the area owns the windows added
    // to it, so nothing here is deleted by hand.
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    std::vector<QMenu*> popups;
    for (int i = 0; i < 7; ++i) popups.push_back(frame.menuBar()->addMenu(QString::number(i)));
    for (QMenu* popup : popups) popup->addAction("item");
    frame.resize(800, 600);
    frame.show();
    auto* first = new TextWindow(kKindWatch, {"a"});
    auto* second = new TextWindow(kKindMemory, {"b"});
    for (TextWindow* w : {first, second}) {
        area->addSubWindow(w);
        w->show();
        g_windowsByKind[w->Kind()] = w;
    }
    area->setActiveSubWindow(first);
    const auto anyShown = [&] {
        return std::any_of(popups.begin(), popups.end(), [](QMenu* m) { return m->isVisible(); });
    };
    const auto closeAll = [&] {
        for (QMenu* popup : popups) popup->hide();
    };

    // 100 ticks have passed since the last menu, so the tick guard can't be what holds back the
    // popup on the first press; only the activation can.
    g_tickCount = 100;
    g_contextMenuTick = 0;
    second->RightButtonDown(5, 5);
    EXPECT_EQ(area->activeSubWindow(), second);
    EXPECT_FALSE(anyShown());

    second->RightButtonDown(5, 5);
    EXPECT_TRUE(popups[5]->isVisible());
    EXPECT_EQ(g_contextMenuTick, 100u);
    closeAll();

    struct Case {
        uint32_t tick;
        bool selecting;
        bool shown;
    };
    // The last popup was at tick 100: 104 is 4 ticks later and still barred, 105 is far enough.
    // The two refused presses must leave g_contextMenuTick at 100, or the last case would be
    // refused too.
    for (const Case c : {Case{104, false, false}, Case{105, true, false}, Case{105, false, true}}) {
        g_tickCount = c.tick;
        g_mouseWindow = c.selecting ? second : nullptr;
        second->RightButtonDown(5, 5);
        EXPECT_EQ(popups[5]->isVisible(), c.shown) << c.tick << ' ' << c.selecting;
        EXPECT_EQ(anyShown(), c.shown);
        closeAll();
    }
    g_mouseWindow = nullptr;
    // The table outlives the frame, which deletes the windows as the test ends.
    for (TVDWindow*& w : g_windowsByKind) w = nullptr;
}

}  // namespace
