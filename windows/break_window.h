// The break window (kind 6): the heading and the user break points; set
// (461, Ins, through the break-point dialog), enable or disable (462, F9,
// Enter, double click; its label follows the cursor line's state), delete
// (463, Del), delete all (464, F3), load and save the set (466 F6, 467 F4);
// every change goes to the engine, which then asks for the window's update
// (request 7).
#pragma once

#include "windows/core/break_model.h"
#include "windows/sub_window.h"

class TBreakWindow : public TSubWindow {
public:
    TBreakWindow(const QString& title, WindowHost& host);
    ListView& View() override { return model_; }
    BreakModel& Model() { return model_; }
    // Request 7: the update, with bit 0 of its argument showing the end of the list.
    void RefreshFromRequest(uint32_t argument);
    // 461: the dialog, then the update that shows the end of the list.
    void SetBreakPoint();
    void InitMenuPopup(QMenu* menu) override;

protected:
    bool WindowAction(ListAction action, uint16_t shift) override;

private:
    BreakModel model_;
};
