// The words the frame and its windows share: the frame, the windows by kind,
// the active kind, the first paint's mark, the row buffers a window fills one
// row at a time for painting, and the timer's tick count.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/window_layout.h"

class VD_Frame;
class TVDWindow;

// Written by VD_Frame's constructor and destructor.
extern VD_Frame* g_frameWindow;
// Kinds 0 to 13; the inspect kind's entry stays empty.
// Written by VD_Frame::FirstPaint as it makes the windows and by TVDWindow's destructor.
extern std::array<TVDWindow*, kChildKinds> g_windowsByKind;
// Written by TVDWindow::Activated and the console windows' ticks and event filters.
extern uint16_t g_activeKind;
// The code window that shows the engine's code pane live (the other keeps a copy).
// Written by the code windows (made, gone, TCODEWindow::MakeCurrent) and TMDIApp.
extern TVDWindow* g_currentCodeWindow;
// Written by VD_Frame::FirstPaint.
extern uint16_t g_firstPaintDone;

inline constexpr std::size_t kRowBufferBytes = 512;
// Written by the windows' FillRowBuffers (console and list windows) before each row is drawn.
extern std::array<char, kRowBufferBytes> g_rowTextBuffer;
// Written by the windows' FillRowBuffers, with g_rowTextBuffer.
extern std::array<uint8_t, kRowBufferBytes> g_rowAttrBuffer;

// Ticks of the 55 ms timer since the start.
// Written by GuiCodeTimerTick.
extern uint32_t g_tickCount;
// The tick of the last context menu; none follows within 4 ticks of it.
// Written by TVDWindow::RightButtonDown.
extern uint32_t g_contextMenuTick;
inline constexpr uint32_t kContextMenuGuardTicks = 4;
inline constexpr int kTickMs = 55;

// The status bar's function-key hint: string 700 + kind (711 for the
// console windows, 714 while Ctrl+Alt is held), bit 14 marking a change.
// Written by TVDWindow (activation, keys), ServeKeyContext and the code timer's engine words.
extern uint16_t g_keyHintCode;
inline constexpr uint16_t kHintChanged = 0x4000;

// How both bars show a button's hint: 1 only while the button is pressed,
// 2 as soon as the mouse enters it.
// Written by VD_Frame::FirstPaint from the layout and TMDIApp::ToggleHints.
extern uint32_t g_hintMode;
inline constexpr uint32_t kHintsWhilePressed = 1;
inline constexpr uint32_t kHintsOnEntering = 2;

// The texts dialogs offer again: 0 inspect values, 1 inspect ranges, 2
// expressions, 3 break addresses, 4 unused, 5 search texts; newest first.
// Written by the dialogs that offer them (GuiRememberComboText, the inspect dialogs).
extern std::array<std::vector<std::string>, 6> g_inputHistories;
inline constexpr int kHistoryInspectValue = 0;
inline constexpr int kHistoryInspectRange = 1;
inline constexpr int kHistoryExpression = 2;
inline constexpr int kHistorySearch = 5;
// The find dialog of a window's search (FindDialog over the window, on its
// search-mode word): the text to find (code page 932), or nullopt when it
// was not confirmed.
// Set at start to the find dialog; tests put their own.
extern std::function<std::optional<std::string>(TVDWindow& window)> g_askSearchText;

// Brings the window of a kind to the front (restored when minimised); kinds
// without a window do nothing.
void GuiActivateWindow(int kind);
