// The console windows: the code windows and the command window show the
// engine's text screen in cells, send keys, characters and scroll-bar
// actions to the engine's input words, and run the tick that resumes the
// engine and executes its requests. After each resume the dirty cells of both
// are painted from the text screen (a pane's line scroll moves the pixels),
// the caret follows the engine's caret cell in the window with the focus, and
// a resize lays the engine's panes out again.
#pragma once

#include <QScrollBar>
#include <cstdint>
#include <deque>

#include "app/window_base.h"
#include "engine/request.h"
#include "engine/textscreen.h"

// Panes never grow beyond these, whatever the window's size.
inline constexpr int kConsoleMaxColumns = 200;
inline constexpr int kConsoleMaxRows = 78;

// A key for the engine's input words.
struct TypedKey {
    uint16_t ascii = 0;
    uint16_t keyCode = 0;
    uint16_t shift = 0;
};

class TMainWindow : public TVDWindow {
public:
    TMainWindow(uint16_t kind, const QString& title);
    ~TMainWindow() override;

    // Resumes the engine until it waits (nothing while an error word is
    // pending or a request is unserved), executing each request, then places
    // the caret and takes the engine's title request.
    virtual void Tick();
    // The text screen's row of a window row, and whether a screen row is one
    // of this window's.
    int ScreenRowOf(int row) const;
    bool OwnsScreenRow(int screenRow) const;
    // Paints the cells of a text-screen rectangle that fall in this window.
    void PaintScreenRect(const DirtyRect& rect);
    // Request 5's scroll of the pane's pixels.
    void ScrollPixels(const EngineRequest& request);
    void UpdateCaret();
    // The engine's new title for the current code window.
    virtual void TakeTitle(const char*) {}
    QScrollBar* ScrollBar() const { return scrollBar_; }

    // A key press as the window system reports it: the virtual key, the
    // shift bits, and the character bytes it types (code page 932).
    void PressKey(uint16_t virtualKey, uint16_t shift, const std::string& characters);
    // The window's popup at the lower left corner of the caret's cell.
    void ContextMenuAtCaret();
    // One character byte to the engine.
    void PressCharacter(uint8_t byte, uint16_t shift = 0);
    // The scroll bar's action (an event 0x8001 to 0x8008) at a position.
    void ScrollAction(uint16_t event, int position);

    int GetLineText(uint16_t row, uint32_t line, std::string& text) override;
    int FormatRow(int row) override;
    bool ScrollLineUp() override;
    bool ScrollLineDown() override;
    void BeginSelection() override;
    void EndSelection() override;
    int MinClientHeight() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The pane sizes this window gives the engine after a resize.
    virtual void StorePaneSize(int columns, int rows) = 0;
    // The rows this window paints from: its own copy, or the live screen.
    virtual bool PaintsFromCopy() const { return false; }
    virtual void FocusIn();
    void Resize() override;
    // The row buffers from `columns` cells of a text-screen row (character,
    // attribute); the text's length without trailing blanks.
    static int FillRowBuffers(const uint8_t* cells, int columns);
    // Posts an event for this window and ticks.
    void PostEvent(uint16_t event);

private:
    // Into the input words, or behind the keys still waiting for the engine.
    void EnterKey(const TypedKey& key);
    bool ScrollOneLine(uint16_t event, int delta);
    bool PassesWhileBusy(uint16_t virtualKey) const;
    // Find (482) and find again (483) through the engine's find keys.
    void InstallFindCommands();

    QScrollBar* scrollBar_;
    bool resizing_ = false;
    int lastCaretColumn_ = -1, lastCaretRow_ = -1;
};

// The console windows by role: the command window, the code window that
// holds the keyboard focus (none when another window has it).
// Written by the command window (TCMDWindow) when made and TMainWindow when gone.
extern TMainWindow* g_commandWindow;
// Written by TMainWindow (focus in, event filter, destructor) and the code window's tick.
extern TMainWindow* g_focusWindow;
// The window to go back to: its kind + 1, 0 none.
// Written by the window side (ReturnTo), the Watch window's show and the code timer's engine words.
extern uint16_t g_returnToKind;

// The first step of every dispatch: the dirty cells of the command window
// and the current code window painted, request 5's pixels scrolled.
void GuiRepaintConsoles(const EngineRequest& request);
