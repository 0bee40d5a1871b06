// The stack window (kind 3): 128 words from the stack pointer on, with the
// symbol and address columns its toggles (470, 471; F6, F7) switch.
#pragma once

#include "windows/core/stack_model.h"
#include "windows/sub_window.h"

class TStackWindow : public TSubWindow {
public:
    TStackWindow(const QString& title, WindowHost& host);
    ListView& View() override { return model_; }

protected:
    bool WindowAction(ListAction action, uint16_t shift) override;

private:
    StackModel model_;
};
