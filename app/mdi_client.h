// The frame's MDI client: after the first paint the keys it receives go to
// the active child, and the window system's own MDI keys (Ctrl+Tab, the
// child's system-menu shortcuts) are off, so every key reaches the windows.
// Tile places the shown fixed windows by the fixed plan and Cascade steps
// them, both recording the client's area as the re-size reference; Arrange
// icons lines the minimised windows up along the bottom.
#pragma once

#include <QMdiArea>

class QMdiSubWindow;

class TMDICltNEW : public QMdiArea {
public:
    TMDICltNEW();

    // Adds a child with its system-menu shortcuts taken away.
    void AddChild(QMdiSubWindow* child);
    void Tile();          // command 24362
    void Cascade();       // command 24361
    void ArrangeIcons();  // command 24364
    void CloseInspectWindows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Before either arrangement: the inspect windows closed, a maximised
    // active child restored.
    void PrepareArrangement();
    void CascadeShown();

    bool forwarding_ = false;
};
