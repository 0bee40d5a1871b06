// The register window (kind 2): the register display, its edits (change
// through the register change dialog, initial value, increment, decrement)
// and its display toggles, over RegisterModel.
#pragma once

#include "windows/core/register_model.h"
#include "windows/sub_window.h"

class TRegWindow : public TSubWindow {
public:
    TRegWindow(const QString& title, WindowHost& host);
    ListView& View() override { return model_; }
    RegisterModel& Model() { return model_; }

protected:
    bool WindowAction(ListAction action, uint16_t shift) override;

private:
    RegisterModel model_;
};
