// The window base without a frame, on the offscreen platform: one
// application for the test binary, an MDI area to hold the windows, and
// windows whose rows and lines come from a list of texts.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/window_layout.h"
#include "app/frame.h"
#include "app/mdi_client.h"
#include "app/shell_globals.h"
#include "app/window_base.h"
#include "gui/menus.h"

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

// The command ids of menu items, popups walked.
inline void MenuCommands(const std::vector<GuiMenuItem>& items, std::vector<uint16_t>& ids) {
    for (const GuiMenuItem& item : items) {
        if (item.kind == GuiMenuItem::Kind::Command) ids.push_back(item.id);
        MenuCommands(item.items, ids);
    }
}

// The commands a window answers that its own menu does not offer.
inline std::vector<uint16_t> CommandsOutsideOwnMenu(const TVDWindow& window) {
    std::vector<uint16_t> offered, outside;
    if (const std::vector<GuiMenuItem>* menu = GuiMenuResource(WindowMenuDescriptor(window.Kind()).menu))
        MenuCommands(*menu, offered);
    for (uint16_t id = 400; id < 600; ++id)
        if (window.CommandState(id) && std::find(offered.begin(), offered.end(), id) == offered.end())
            outside.push_back(id);
    return outside;
}

// A window showing `lines` (code page 932) from `top` on; scrolling moves `top`.
class TextWindow : public TVDWindow {
public:
    TextWindow(uint16_t kind, std::vector<std::string> lines) : TVDWindow(kind, "text"), lines_(std::move(lines)) {}
    int FormatRow(int row) override {
        g_rowTextBuffer.fill(' ');
        g_rowAttrBuffer.fill(7);
        const std::size_t line = top_ + static_cast<std::size_t>(row);
        if (line >= lines_.size()) return 0;
        std::memcpy(g_rowTextBuffer.data(), lines_[line].data(), std::min(lines_[line].size(), kRowBufferBytes));
        return static_cast<int>(lines_[line].size());
    }
    int GetLineText(uint16_t, uint32_t line, std::string& text) override {
        if (line >= lines_.size()) return -1;
        text = lines_[line];
        return 7;
    }
    bool ScrollLineDown() override {
        if (top_ + static_cast<std::size_t>(Rows()) >= lines_.size()) return false;
        ++top_;
        return true;
    }
    bool ScrollLineUp() override {
        if (top_ == 0) return false;
        --top_;
        return true;
    }

private:
    std::vector<std::string> lines_;
    std::size_t top_ = 0;
};

// Windows in the frame's MDI client, each laid out from its record (white on black
// text, mark colour blue, 16-pixel cells).
struct ShellFixture : ::testing::Test {
    ShellFixture() {
        area.resize(1000, 700);
        area.show();
        g_layout = LayoutTable{};
        g_layout[kKindClient].rect = {0, 0, 998, 698};
        g_firstPaintDone = 0;
    }
    ~ShellFixture() override {
        for (TVDWindow*& w : g_windowsByKind) w = nullptr;
    }
    TextWindow* Add(uint16_t kind, std::vector<std::string> lines, LayoutRect rect = {0, 0, 400, 120}) {
        WindowLayout& r = g_layout[kind];
        r.rect = rect;
        r.backColour = 0x000000;
        r.textColour = 0xFFFFFF;
        r.markColour = 0xFF0000;
        r.fontHeight = 16;
        r.zOrder = static_cast<uint8_t>(kind + 1);
        auto* w = new TextWindow(kind, std::move(lines));
        area.AddChild(w);
        w->ApplyLayout(0);
        g_windowsByKind[kind] = w;
        return w;
    }
    QApplication& application = TestApplication();  // before any widget
    TMDICltNEW area;
};
