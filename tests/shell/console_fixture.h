// The console windows on the real engine: the engine started as the desktop
// starts it, on a simulated board in the test's own process on virtual time,
// with the command window and both code windows in an MDI area (offscreen).
// Keys reach the windows as the window system gives them; the windows'
// canvases show what a user would see.
#pragma once

#include <gtest/gtest.h>

#include <QMdiArea>
#include <filesystem>
#include <string>

#include "app/code_window.h"
#include "app/command_window.h"
#include "app/engine_bridge.h"
#include "app/request_dispatch.h"
#include "app/window_classes.h"
#include "commands/registry.h"
#include "engine/coroutine.h"
#include "engine/engine_main.h"
#include "engine/window_side.h"
#include "execution/board_wrappers.h"
#include "gui/gui_text.h"
#include "gui/key_table.h"
#include "gui/message_box.h"
#include "platform/clock.h"
#include "platform/fresh_words.h"
#include "shell/shell_fixture.h"
#include "sim/board.h"
#include "sim/inprocess_link.h"
#include "support/cli_board.h"
#include "support/configured_directory.h"
#include "target/link_state.h"

struct ConsoleFixture : ::testing::Test {
    static constexpr uint16_t kTitleBase = 950;
    // Board time a typed line may take.
    static constexpr int kLineBudgetMs = 10000;

    ConsoleFixture() {
        RunFreshWords();
        g_layout = LayoutTable{};
        g_layout[kKindClient].rect = {0, 0, 1198, 898};
        const LayoutRect rects[] = {{0, 300, 800, 600}, {0, 0, 800, 300}, {20, 20, 800, 300}};
        for (int k = 0; k < 3; ++k) {
            WindowLayout& r = g_layout[kKindCommand + k];
            r.rect = rects[k];
            r.backColour = 0xFFFFFF;
            r.textColour = 0x000000;
            r.markColour = 0xFF0000;
            r.fontHeight = 16;
            r.zOrder = static_cast<uint8_t>(k + 1);
        }
        area.resize(1200, 900);
        area.show();
        SetHostClock(&clock);
        LvdResetState(&link, &clock);
        GuiInstallEngineSide(&area);
        GuiSetBoxAnswerer([](const GuiBoxRecord&) { return std::optional<int>(IDOK); });
        CmdInstall();
        EXPECT_EQ(BrdConnect(), 0);
        EngCreateCoroutine(EngMain);
        RunToPrompt();
        GuiInstallCodeWindows();
        GuiInstallCommandWindow();
        for (const uint16_t kind : {kKindCommand, kKindCode1, kKindCode}) {
            TVDWindow* w = GuiMakeWindow(kind, GuiString(kTitleBase + kind));
            g_windowsByKind[kind] = w;
            area.addSubWindow(w);
            w->ApplyLayout(0);
        }
        g_firstPaintDone = 1;
        command = static_cast<TCMDWindow*>(g_windowsByKind[kKindCommand]);
        code = static_cast<TCODEWindow*>(g_windowsByKind[kKindCode]);
        code1 = static_cast<TCODEWindow*>(g_windowsByKind[kKindCode1]);
        Focus(command);
    }
    ~ConsoleFixture() override {
        EngDestroyCoroutine();
        for (TVDWindow*& w : g_windowsByKind) {
            delete w;
            w = nullptr;
        }
        g_currentCodeWindow = nullptr;
        g_firstPaintDone = 0;
        BrdCloseAtExit();
        EngInstallWindowSide({});
        GuiSetBoxAnswerer({});
        LvdResetState();
        SetHostClock(nullptr);
    }

    // Resumes the engine until it waits at a prompt with nothing more fed,
    // letting board time pass while it is busy, as the timer's ticks do.
    void RunToPrompt(TMainWindow* window = nullptr) {
        for (int ms = 0; ms < kLineBudgetMs; ms += 10) {
            if (window)
                window->Tick();
            else if (GuiResumeEngine())
                GuiDispatchRequest(nullptr);
            const uint16_t state = g_engineKeyInput.state;
            if ((state & kStateWaiting) && !(state & kStateBusy) && !g_engineShared.keyFeedPointer) return;
            clock.Advance(10);
        }
        ADD_FAILURE() << "the engine did not come back to its prompt";
    }

    void Focus(TMainWindow* w) {
        area.setActiveSubWindow(w);
        w->Activated();
        w->Canvas()->setFocus();
        QApplication::processEvents();
    }
    // Types a line into a console window, Enter included, and waits for the prompt.
    void Type(TMainWindow* w, const std::string& line) {
        for (const char c : line) w->PressKey(0, 0, std::string(1, c));
        w->PressKey(VK_RETURN, 0, "\r");
        RunToPrompt(w);
    }
    // The window's rows as its canvas shows them, without trailing blanks.
    static std::string Row(TVDWindow* w, int row) {
        std::string text = w->Canvas()->RowText(row);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    static std::string AllRows(TVDWindow* w) {
        std::string all;
        for (int r = 0; r < w->Rows(); ++r) all += Row(w, r) + "\n";
        return all;
    }
    // Loads the sample program with its sources beside it.
    void LoadDemo() {
        const std::filesystem::path elf = DemoProgram();
        std::filesystem::copy_file(elf, dir.Path() / "demo-O0.elf");
        for (const char* source : {"demo.c", "syscall.h"})
            std::filesystem::copy_file(elf.parent_path() / source, dir.Path() / source);
        Type(command, "L demo-O0.elf");
    }

    QApplication& application = TestApplication();
    ConfiguredDirectory dir;
    VirtualClock clock;
    v850sim::Board board;
    v850sim::InProcessLink link{board, clock};
    QMdiArea area;
    TCMDWindow* command = nullptr;
    TCODEWindow* code = nullptr;
    TCODEWindow* code1 = nullptr;
};
