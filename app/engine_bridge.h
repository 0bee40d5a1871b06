// The frame's side of the engine coroutine: resuming it only when nothing
// else has it (it is not active, no window-side call or excursion is under
// way), and the window side the desktop installs into the engine.
#pragma once

#include <QWidget>
#include <cstdint>

// Resumes the engine once; false (nothing done) while it may not be resumed.
bool GuiResumeEngine();
// Whether GuiResumeEngine would resume it now.
bool GuiMayResumeEngine();
// Message boxes over `boxParent`, the beep and the load progress for the engine.
void GuiInstallEngineSide(QWidget* boxParent);
// The request runner (EngRunGuiRequest) as a window-side call.
int GuiRunRequest(const char* text, uint16_t code);
// The list windows refreshed, as the engine's request 6 does.
void GuiRefreshListWindows();
