// The list-window widget every list window of the desktop stands on: a
// TVDWindow whose rows come from a ListView (windows/core/list_view.h). It
// paints the rows in the layout's colours (the cursor line inverted while the
// window is active, the found text in the swapped colours), keeps the scroll
// bar beside the cells (0 to 1000; dragging the thumb moves nothing, its
// release does), feeds keys and characters through the list key tables, and
// runs find. A window derives from it, owns its model and answers View();
// its own keys, characters and commands come first through WindowAction and
// WindowCharacter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/window_base.h"
#include "windows/core/list_view.h"
#include "windows/core/window_host.h"

class QScrollBar;

class TSubWindow : public TVDWindow {
public:
    // `host` takes the window's deferred engine work, beeps and focus moves.
    TSubWindow(uint16_t kind, const QString& title, WindowHost& host);
    ~TSubWindow() override;

    // The window's model.
    virtual ListView& View() = 0;
    const ListView& View() const { return const_cast<TSubWindow*>(this)->View(); }

    // Re-reads the list and repaints (after a stop, a load, request 6).
    virtual void Refresh();
    // Paints what the model asks for after an operation and sets the bar.
    void PaintPending();
    // Paints every row again.
    void PaintAll();
    // One key's or character's action; true when something took it.
    bool Act(ListAction action, uint16_t shift = 0);
    // A double click at height y of the cells, or Enter (keys 0xFFFF): the
    // cursor goes to that row first, then the window acts on its line.
    void ActivateLine(uint16_t keys, int y);
    // Find (482, Ctrl+F, F4) and find next (483, Ctrl+L, Ctrl+F4).
    void FindText(bool next);
    QScrollBar* ScrollBar() const { return scrollBar_; }

    int GetLineText(uint16_t row, uint32_t line, std::string& text) override;
    int FormatRow(int row) override;
    bool ScrollLineUp() override;
    bool ScrollLineDown() override;
    void EndSelection() override;
    int MinClientHeight() const override;

protected:
    // The window's own handling of an action (its function keys, Ins, Del,
    // ActivateLine once the cursor stands on the line); true when taken.
    virtual bool WindowAction(ListAction, uint16_t /*shift*/) { return false; }
    // The window's own characters (before the common ones); true when taken.
    virtual bool WindowCharacter(uint8_t) { return false; }
    // The window is about to become the active one.
    virtual void Activating() {}
    // Every list window's commands (find, find next); subclasses add theirs.
    void AddCommonCommands();
    // A command that needs the target stopped and then runs `run`, enabled
    // as `enabled` says (checked as `checked` says, when given).
    void OnListCommand(uint16_t id, std::function<bool()> run, std::function<bool()> enabled = {},
                       std::function<bool()> checked = {});
    WindowHost& Host() const { return host_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SyncGrid();
    void SyncScrollBar();
    void PaintRowCells(int row);
    int FillRowBuffers(const RowPaint& paint);
    void KeyPressed(const class QKeyEvent& event);
    bool Dragging() const;

    WindowHost& host_;
    QScrollBar* scrollBar_;
    int pressedRow_ = -1;
};

// The list window of a kind, null when that kind has none.
TSubWindow* GuiListWindow(uint16_t kind);
// Refresh of the list windows after a stop or a load: kinds 0 to 6 and the
// I/O window, each when it is not minimised.
void GuiRefreshSubWindows();
