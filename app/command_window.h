// The command window: the console window of the command pane, where engine
// commands are typed. It adds the line editor's list keys (history, name
// completion), pasting the clipboard as typed keys, and the move to the
// code window when the engine switches to the code cursor.
#pragma once

#include <string>

#include "app/console_window.h"

class TCMDWindow : public TMainWindow {
public:
    TCMDWindow(uint16_t kind, const QString& title);
    ~TCMDWindow() override;

    void Tick() override;
    // Command 409 and request 15: the clipboard's text fed to the engine.
    void Paste();

protected:
    void StorePaneSize(int columns, int rows) override;

private:
    void InstallCommands();
};

// The clipboard text as the engine reads it typed: CR LF line ends (a lone
// LF becomes one), code page 932 ('?' for what it cannot write), and a NUL.
std::string GuiPasteBlock(const std::string& cp932);
// The paste block is freed once the engine has read all of it.
void GuiReleaseConsumedPaste();
// The window class of the command window and the rows of its requests.
void GuiInstallCommandWindow();
