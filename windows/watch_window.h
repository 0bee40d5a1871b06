// The watch window (kind 0) and the local window (kind 4) on their row
// models: inspect a row at its point (Tab, F6, Ctrl+I), add a row as a watch
// (F7, Ctrl+W), expand members (Enter, double click); the watch window adds
// watches through the expression dialog (Ins) and deletes them (Del, F3),
// the local window toggles its offset column (F9).
#pragma once

#include "windows/core/watch_model.h"
#include "windows/sub_window.h"

class TWatchWindow : public TSubWindow {
public:
    TWatchWindow(uint16_t kind, const QString& title, WindowHost& host);
    ListView& View() override { return model_; }
    void Refresh() override;

protected:
    bool WindowAction(ListAction action, uint16_t shift) override;
    bool WindowCharacter(uint8_t character) override;

private:
    bool AddWatch();
    WatchModel model_;
};

class TLocalWindow : public TSubWindow {
public:
    TLocalWindow(uint16_t kind, const QString& title, WindowHost& host);
    ListView& View() override { return model_; }

protected:
    bool WindowAction(ListAction action, uint16_t shift) override;
    bool WindowCharacter(uint8_t character) override;

private:
    LocalModel model_;
};

// The point one cell right and below a window's cursor row, in the MDI
// client's coordinates: where an inspect window opened from it goes.
InspectPoint GuiInspectPoint(const TSubWindow& window);

// Installs the window classes of kinds 0 and 4.
void GuiInstallWatchWindows();
