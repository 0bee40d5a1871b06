// The trace history window (kind 8) on the list-window widget. The frame
// creates it at its first paint and, as this board keeps no trace data,
// minimises and hides it: it stays for the layout and the z-order only, its
// commands grey and request 27 served without effect.
#pragma once

#include "windows/core/history_model.h"
#include "windows/sub_window.h"

class THistoryWindow : public TSubWindow {
public:
    THistoryWindow(const QString& title, WindowHost& host);
    ListView& View() override { return model_; }
    static const char* WindowClassName() { return "HistoryWindow"; }

private:
    HistoryModel model_;
};

// The class of kind 8 and its request row (27: the history window's refresh).
void GuiInstallHistoryWindow();
