// The backtrace window (kind 5): the call chain through its column filter,
// rebuilt whenever the window becomes active; a frame (423: F6, Tab, Enter,
// double click) is shown in the code window and the focus comes back here.
#pragma once

#include "windows/core/backtrace_model.h"
#include "windows/sub_window.h"

class TBtraceWindow : public TSubWindow {
public:
    TBtraceWindow(const QString& title, WindowHost& host);
    ListView& View() override { return model_; }

protected:
    bool WindowAction(ListAction action, uint16_t shift) override;
    bool WindowCharacter(uint8_t character) override;
    void Activating() override;

private:
    BacktraceModel model_;
};
