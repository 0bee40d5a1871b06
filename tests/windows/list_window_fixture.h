// List windows as widgets in the shell's test area: placed from their layout
// record (white on black, 16-pixel cells), made the active window with their
// list read, and their rows read back as painted.
#pragma once

#include <string>

#include "shell/shell_fixture.h"
#include "windows/sub_window.h"

struct ListWindowFixture : ShellFixture {
    template <typename Window>
    Window* Place(Window* w, LayoutRect rect) {
        WindowLayout& r = g_layout[w->Kind()];
        r.rect = rect;
        r.backColour = 0x000000;
        r.textColour = 0xFFFFFF;
        r.markColour = 0xFF0000;
        r.fontHeight = 16;
        area.addSubWindow(w);
        w->ApplyLayout(0);
        g_windowsByKind[w->Kind()] = w;
        area.setActiveSubWindow(w);
        w->Refresh();
        return w;
    }
    // A row's characters without the trailing blanks.
    static std::string Row(const TSubWindow* w, int row) {
        std::string text = w->Canvas()->RowText(row);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};
