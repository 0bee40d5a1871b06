// The splitter between the I/O window's list and its detail pane: dragged
// with the left button, it shows a line where it will land and moves there
// when the button is released, never closer than five characters to the
// window's left edge nor than a scroll bar and five characters to its right.
#pragma once

#include <QWidget>
#include <functional>

// The lowest and highest splitter place in a client area `width` wide.
struct IoSplitterBounds {
    int lowest = 0;
    int highest = 0;
};
IoSplitterBounds IoSplitterLimits(int width, int characterWidth, int scrollBarWidth);
// x kept within the bounds (the lowest wins where they cross).
int IoClampSplitter(int x, const IoSplitterBounds& bounds);

class TIOSeparater : public QWidget {
public:
    // `moved` gets the new place in the client area of `client`.
    TIOSeparater(QWidget* client, std::function<void(int x)> moved);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int PlaceOf(const QMouseEvent& event) const;

    QWidget* client_;
    QWidget* line_;
    std::function<void(int)> moved_;
    bool dragging_ = false;
};
