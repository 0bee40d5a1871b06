/*
 * Turns a mouse drag into one new splitter place. A left press shows a separate line widget, moves
 * shift only that line, and the release hides it and passes the clamped place to the callback. The
 * splitter itself stays put meanwhile, so its owner lays out once per drag.
 */
#include "ioview/io_splitter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int kCharactersFromEdge = 5;

IoSplitterBounds BoundsOf(const QWidget& client) {
    return IoSplitterLimits(client.width(), QFontMetrics(QApplication::font()).averageCharWidth(),
                            client.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

}  // namespace

IoSplitterBounds IoSplitterLimits(int width, int characterWidth, int scrollBarWidth) {
    // With 800 pixels, characters of 8 and a scroll bar of 16, the bounds are 40 and 744.
    return {kCharactersFromEdge * characterWidth, width - scrollBarWidth - kCharactersFromEdge * characterWidth};
}

int IoClampSplitter(int x, const IoSplitterBounds& bounds) {
    return std::max(bounds.lowest, std::min(x, bounds.highest));
}

TIOSeparater::TIOSeparater(QWidget* client, std::function<void(int)> moved)
    : QWidget(client), client_(client), line_(new QWidget(client)), moved_(std::move(moved)) {
    setCursor(Qt::SplitHCursor);
    line_->setAutoFillBackground(true);
    QPalette grey = line_->palette();
    grey.setColor(QPalette::Window, QColor(127, 127, 127));
    line_->setPalette(grey);
    line_->hide();
}

void TIOSeparater::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), palette().color(QPalette::Button)); }

int TIOSeparater::PlaceOf(const QMouseEvent& event) const {
    // The event's point counts from the splitter's own corner, while bounds and callback use the
    // client area's pixels.
    const int x = mapTo(client_, event.position().toPoint()).x();
    return IoClampSplitter(x, BoundsOf(*client_));
}

void TIOSeparater::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || dragging_) return;
    dragging_ = true;
    line_->setGeometry(x(), 0, width(), client_->height());
    // The line is a sibling of the other widgets in the client area and would be hidden beneath
    // those created later.
    line_->raise();
    line_->show();
}

void TIOSeparater::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    line_->move(PlaceOf(*event), 0);
}

void TIOSeparater::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    line_->hide();
    moved_(PlaceOf(*event));
}
