// The memo window (kind 7): a note pad kept in "Memo.VD" in the current
// directory, in the colours and font of its layout record. The program's
// window keys, run keys and find commands keep working while the user types;
// the control keys (Ctrl+E, X, S, D and the rest) move the caret. A modified
// memo is saved when the window goes; without a usable memo file nothing is
// ever written.
#pragma once

#include <QPlainTextEdit>
#include <cstdint>
#include <string>

#include "app/core/memo_text.h"
#include "app/window_base.h"
#include "gui/command_router.h"

class TMemoWindow;

class TEditMemo : public QPlainTextEdit, public GuiCommandTarget {
public:
    // Bound to `path` (empty: no file; the text is kept nowhere).
    TEditMemo(TMemoWindow* window, std::string path);

    bool HasFile() const { return !path_.empty(); }
    // F3: writes the text to the file; false when nothing was written.
    bool Save();
    // The window's close test: a modified text goes to its file unasked.
    void CanClose();
    // Find (the find dialog's text and direction) and find next (the newest
    // text of the search history).
    void Find();
    void FindNext();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Load();
    // The memo's control keys; true when `key` (a letter) is one of them.
    bool ControlKey(int key);
    void MoveLines(int lines, bool page);
    void Search(const std::string& cp932);
    void TakeLook();

    TMemoWindow* window_;
    std::string path_;
    MemoEncoding encoding_ = MemoEncoding::kCp932;
    bool crlf_ = true;
};

class TMemoWindow : public TVDWindow {
public:
    TMemoWindow(uint16_t kind, const QString& title);
    ~TMemoWindow() override;

    TEditMemo* Edit() const { return edit_; }
    bool Selects() const override { return false; }
    // The context menu at the editor's point `at` (its centre for Alt+F10).
    void ContextMenuAt(QPoint at);

private:
    TEditMemo* edit_;
};
