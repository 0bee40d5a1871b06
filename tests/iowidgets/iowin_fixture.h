// The I/O window without a frame, on the shell tests' offscreen application:
// an MDI area holding the window, and a definition file of the test's own
// loaded as the window loads it.
#pragma once

#include <QApplication>
#include <QMdiArea>
#include <string>

#include "app/core/io_file_name.h"

#include "app/core/window_layout.h"
#include "app/shell_globals.h"
#include "ioview/io_fixture.h"
#include "ioview/io_pane_widget.h"
#include "ioview/io_window.h"
#include "shell/shell_fixture.h"

class IoWindowTest : public IoFileTest {
protected:
    void SetUp() override {
        IoFileTest::SetUp();
        g_layout = LayoutTable{};
        g_layout[kKindClient].rect = {0, 0, 1000, 700};
        WindowLayout& r = g_layout[kKindIo];
        r.rect = {0, 0, 900, 400};
        r.backColour = 0xFFFFFF;
        r.textColour = 0x000000;
        r.fontHeight = 16;
        area_.resize(1000, 700);
        area_.show();
    }
    void TearDown() override {
        delete window_;
        window_ = nullptr;
        IoFileTest::TearDown();
    }
    // Writes the file and opens the window over it.
    TIOWindow& Open(const std::string& text) {
        std::ofstream(dir_ / GuiIoFileName(), std::ios::binary) << text;
        window_ = new TIOWindow("I/O");
        area_.addSubWindow(window_);
        window_->ApplyLayout(0);
        area_.setActiveSubWindow(window_);
        window_->Refresh();
        return *window_;
    }
    // A row of the pane's canvas as drawn, without trailing blanks (UTF-8).
    std::string PaneRow(int row) const {
        std::string text = window_->Pane()->Canvas()->RowText(row);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return Cp932ToUtf8(text);
    }
    // The same row of the pane's grid, from the scroll position on.
    static std::string GridRow(int row) {
        const IoCellGrid& grid = IoThePane()->grid;
        std::string text = grid.RowText(static_cast<std::uint16_t>(row + grid.FirstRow()));
        text = text.size() > grid.FirstColumn() ? text.substr(grid.FirstColumn()) : "";
        return Cp932ToUtf8(text);
    }

    QApplication& application_ = TestApplication();  // before any widget
    QMdiArea area_;
    TIOWindow* window_ = nullptr;
};
