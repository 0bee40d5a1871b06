// The memory window (kind 1) on its model: units and radices by letter and
// menu, the cursor cell moved by the arrows and the mouse, the address
// dialog (A, F7) and the data dialog that writes cell after cell (E, F6,
// Enter, double click), over the window's own address and data histories.
#pragma once

#include "app/mem_dialogs.h"
#include "windows/core/memory_model.h"
#include "windows/sub_window.h"

class TMemoryWindow : public TSubWindow {
public:
    TMemoryWindow(uint16_t kind, const QString& title, WindowHost& host);
    ListView& View() override { return model_; }
    MemoryModel& Model() { return model_; }

    bool AskAddress();
    bool ChangeData();

protected:
    bool WindowAction(ListAction action, uint16_t shift) override;
    bool WindowCharacter(uint8_t character) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Run(uint16_t id);
    MemoryModel model_;
    MemDialogHistories histories_;
};

// Installs the window class of kind 1.
void GuiInstallMemoryWindow();
