/*
 * Turns key presses into selection moves: Ctrl letters are first mapped to paging and arrow keys,
 * which share one path through MoveSelection, and other keys go to QListWidget.
 */
#include "app/vd_list_box.h"

#include <QKeyEvent>
#include <algorithm>

VDListBox::VDListBox(QWidget* parent) : QListWidget(parent) { setSelectionMode(QAbstractItemView::SingleSelection); }

int VDListBox::ItemsPerPage() const {
    // An empty list has no row to measure; the max calls keep divisor and page at 1 or more.
    const int itemHeight = count() > 0 ? std::max(1, sizeHintForRow(0)) : 1;
    return std::max(1, viewport()->height() / itemHeight);
}

void VDListBox::MoveSelection(int delta) {
    if (count() == 0) return;
    // Without a current row currentRow() is -1 and counts as 0. In ten items, row 8 plus a page of
    // 5 stops at 9.
    const int row = std::clamp(std::max(currentRow(), 0) + delta, 0, count() - 1);
    setCurrentRow(row);
    scrollToItem(item(row));
}

void VDListBox::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    if (event->modifiers() & Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_C: key = Qt::Key_PageDown; break;
            case Qt::Key_E: key = Qt::Key_Up; break;
            case Qt::Key_R: key = Qt::Key_PageUp; break;
            case Qt::Key_X: key = Qt::Key_Down; break;
            default: break;
        }
    }
    switch (key) {
        case Qt::Key_PageDown: MoveSelection(ItemsPerPage()); break;
        case Qt::Key_PageUp: MoveSelection(-ItemsPerPage()); break;
        case Qt::Key_Down: MoveSelection(1); break;
        case Qt::Key_Up: MoveSelection(-1); break;
        default: QListWidget::keyPressEvent(event); return;
    }
    event->accept();
}
