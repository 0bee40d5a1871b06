// The first code window's 55 ms timer: the bars' enablers, then the tick's
// logic (CodeTimer) on the engine's words, the console windows and the
// status bar.
#pragma once

#include <QObject>

// Starts the timer on its owner (the first code window); stopping it ends
// the ticks until it is started again.
void GuiStartCodeTimer(QObject* owner);
void GuiStopCodeTimer();
// The windows are going: no tick runs any more.
void GuiEndCodeTimer();
bool GuiCodeTimerRunning();
// One tick now (what GuiRunCommand posts).
void GuiCodeTimerTick();
// The watchdog-box flag: set after a watchdog error was answered, cleared
// once the engine was interrupted.
// Written by the code timer host: set by the watchdog box hook, cleared by GuiClearWatchdogBox.
extern bool g_watchdogBoxShown;
void GuiClearWatchdogBox();
