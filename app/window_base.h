// The base of every child window of the frame: a grid of text cells whose
// font and colours come from the window's layout record, kept in step with
// the window's placement; the keys that switch windows; the close box that
// only minimises; mouse selection with copy to the clipboard; and the search
// over the window's lines. Subclasses supply the text through FormatRow and
// GetLineText.
#pragma once

#include <QMdiSubWindow>
#include <cstdint>
#include <string>

#include "app/core/layout_hooks.h"
#include "app/core/window_layout.h"
#include "gui/cell_canvas.h"
#include "gui/command_router.h"

class QMenu;

// Bits and modes of TVDWindow::selectionMode.
enum SelectionMode : uint16_t {
    kSelectIdle = 0,
    kSelectPressed = 1,
    kSelectInside = 2,
    kSelectBelow = 4,
    kSelectAbove = 8,
    kSelectFinishing = 10,
    kSelectPageCopy = 0x4000,
    kSelectActivated = 0x8000,
};
// Ticks after an activation in which a press starts nothing, and that a
// press must be held before it selects.
inline constexpr uint32_t kActivationGuardTicks = 4;
inline constexpr uint32_t kSelectionHoldTicks = 5;
inline constexpr int kFinishColumn = 0x7FFF;
inline constexpr int kMaxColumns = 256;

class TVDWindow : public QMdiSubWindow, public GuiCommandTarget {
public:
    TVDWindow(uint16_t kind, const QString& title);
    ~TVDWindow() override;

    uint16_t Kind() const { return kind_; }
    WindowLayout& Layout() const;
    GuiCellCanvas* Canvas() const { return canvas_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    uint16_t SelectionModeWord() const { return selectionMode_; }
    void ClearSelectionMode() { selectionMode_ = kSelectIdle; }
    uint32_t ActivationTick() const { return activationTick_; }

    // Mode 0 when the window is created, 1 and 2 when a layout is applied.
    void ApplyLayout(int mode);
    // The Font command: the font goes into the record, the grid follows it.
    void SetFont(const QFont& font);
    // Records the placement in the layout record (which may move the window).
    void SavePlacement();
    // Paints every row again from FormatRow.
    void Redraw();
    // Cells first..end-1 of a row from `text` and `attributes` (the row
    // buffers when null), in the colours of the record.
    void PaintCells(int row, const char* text, const uint8_t* attributes, int first, int end, bool selected);
    // The window keys; true when the key was one of them.
    bool KeyDown(uint16_t virtualKey, uint16_t shift);
    // Mouse selection, in cells; the timer advances it once a tick.
    void LeftButtonDown(int x, int y);
    void MouseMove(int x, int y, bool buttonHeld);
    void LeftButtonUp();
    // The context menu: the window's own popup of the main window's menu bar
    // at the point; a click on a window that is not active only activates it.
    void RightButtonDown(int x, int y);
    void StepSelection();
    void CopyPage();
    // The frame's report that this window became the active child.
    void Activated();

    // The text of a line for a search (row 0xFFFF) or a visible row; its
    // attribute, -1 when there is no such line. The base gives the pending
    // engine error's text.
    virtual int GetLineText(uint16_t row, uint32_t line, std::string& text);
    // Fills the row buffers with a visible row; the text's length.
    virtual int FormatRow(int row);
    // Scroll the view one line; true when it moved.
    virtual bool ScrollLineUp();
    virtual bool ScrollLineDown();
    virtual void BeginSelection() {}
    virtual void EndSelection() {}
    // 1 letter, digit or '_'; 2 blank; 3 anything else.
    virtual int CharClass(uint8_t c) const;
    virtual int MinClientHeight() const { return 0; }
    // The grid of cells changed its size (a resize, a new font).
    virtual void Resize() {}
    // Whether a press in this window may select (the memo window's does not).
    virtual bool Selects() const { return true; }
    // A popup of the menu bar opens while this window is active: its items'
    // labels may follow the window's state.
    virtual void InitMenuPopup(QMenu*) {}

    // Search state (lines counted from 1).
    uint16_t searchForward = 1;
    uint32_t lastMatchLine = 0, matchLine = 0, matchColumn = 0, matchLength = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildFont();
    void RecomputeGrid();
    void TrackSelection(int column, int row);
    void DrawRowSelection(int row);
    void FinishSelection();

    uint16_t kind_;
    GuiCellCanvas* canvas_;
    int columns_ = 1;
    int rows_ = 1;
    uint16_t selectionMode_ = kSelectIdle;
    int pressColumn_ = 0, pressRow_ = 0;
    uint32_t activationTick_ = 0;
    uint16_t shiftState_ = 0;
    bool laidOut_ = false;  // placement reports count once the record has placed the window
    bool placing_ = false;
};

// A widget's state and rectangle in the layout records' terms.
WindowState GuiWindowState(const QWidget& w);
LayoutRect GuiLayoutRect(const QRect& r);

// The window whose mouse button is down, and the shared selection state.
// Written by TVDWindow: its button handlers, the selection step and its destructor.
extern TVDWindow* g_mouseWindow;
struct SelectionState {
    int anchorRow = 0;  // the visible row of the selection's anchor
    int lastRow = 0;    // the row the whole-row selection reaches, counted with `scrolled`
    int scrolled = 0;   // lines scrolled since the selection started
    bool wholeRows = false;
    std::string clip;  // whole rows, each ended by CR LF
    int firstColumn = 0, lastColumn = 0, rowWidth = 0;
};
// Written by TVDWindow::TrackSelection and DrawRowSelection.
extern SelectionState g_selection;

// Searches a window's lines for a text, toward the end (searchForward bit 0,
// while below `endLine`) or back toward line 1: with flag bit 0 the newest
// search text (input history 5), else the text the find dialog asks for
// (g_askSearchText; nothing when it is not confirmed). On the last match's
// line the search starts behind it. 1 on a match, which the window's match
// words then hold; else 0, and the status bar says that nothing was found.
inline constexpr uint16_t kSearchNext = 1;
int GuiSearchLines(TVDWindow& window, uint16_t flags, uint32_t firstLine, uint32_t endLine);
