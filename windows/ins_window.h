// The inspect windows (kind 9): one evaluated expression a window, in a
// chain of at most 21 from the oldest to the newest. Activating one closes
// the newer ones, activating another kind of window closes them all; each
// goes back to the window it was opened from on Esc or minimise. Commands:
// nested inspect, watch, view on the console, range and change dialogs, and
// the inspect radix 10 <-> 16 for every window.
#pragma once

#include <QPointer>

class QMdiArea;

#include "windows/core/ins_window_model.h"
#include "windows/sub_window.h"

class TInsWindow : public TSubWindow {
public:
    TInsWindow(std::string_view header, std::string_view expression, WindowHost& host);
    ~TInsWindow() override;
    ListView& View() override { return model_; }
    InspectModel& Model() { return model_; }

    void SetOrigin(TVDWindow* origin) { origin_ = origin; }
    bool Nested();
    bool Range();
    bool Change();

protected:
    bool WindowAction(ListAction action, uint16_t shift) override;
    bool WindowCharacter(uint8_t character) override;
    void Activating() override;
    void changeEvent(QEvent* event) override;

private:
    void BackToOrigin();
    void ResizeToRows(uint16_t rows);
    InspectModel model_;
    QPointer<TVDWindow> origin_;
};

// The chain, oldest first.
// Written by the inspect windows (TInsWindow) as they open, activate and close.
extern InspectChain g_inspectChain;
// The inspect windows open now, oldest first.
std::vector<TInsWindow*> GuiInspectWindows();
// Opens an inspect window in the MDI client on the engine's last inspected
// value at the point (the client's pixels), acting through `host` (the test
// probe's window "inspect.N", N its place in the chain); a 22nd only beeps.
// Null when none was opened.
TInsWindow* GuiOpenInspectWindow(QMdiArea* area, WindowHost& host, int32_t x, int32_t y, std::string_view header,
                                 std::string_view expression);
// Set by a window that posts event 0x8100 with its point in the request's
// first two words; request 1 then opens the window there.
extern bool g_inspectPointGiven;

// Installs request 1's row.
void GuiInstallInspectWindows();
