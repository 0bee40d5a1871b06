/*
 * Runs a line edit over the pane's cells until the user accepts or cancels. Run blocks in a local
 * event loop; the key and focus handlers settle the outcome through Finish, which quits that loop.
 * Text leaves through TryCommit, converted to code page 932 and cut, and the commit routine
 * decides whether the edit may end.
 */
#include "ioview/io_input_editor.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>

#include "gui/gui_text.h"
#include "ioview/core/io_guarded.h"
#include "platform/cp932.h"

namespace {

// A text for evaluation holds 100 characters; longer is cut whole.
std::string CutForCommit(const std::string& cp932) {
    // Counts characters but cuts bytes: a hundred two-byte characters keep 200 bytes.
    std::size_t end = 0;
    for (std::size_t characters = 0; end < cp932.size() && characters < kIoEvalBuffer; ++characters)
        end += Cp932IsLeadByte(static_cast<std::uint8_t>(cp932[end])) && end + 1 < cp932.size() ? 2 : 1;
    return cp932.substr(0, end);
}

}  // namespace

TIOEdit::TIOEdit(QWidget* pane, const IoEditRequest& request, const QFont& font, QSize cell, QPoint firstCell,
                 Commit commit)
    : QLineEdit(pane), commit_(std::move(commit)) {
    setFont(font);
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    setMaxLength(std::max<int>(1, request.limit));
    setText(GuiFromCp932(request.initialText));
    selectAll();
    // Contents cells become canvas pixels: column 25 with first column 5 and 8-pixel cells gives x
    // = 160.
    const int x = (request.column - firstCell.x()) * cell.width();
    const int y = (request.row - firstCell.y()) * cell.height();
    setGeometry(x, y, std::max<int>(1, request.width) * cell.width(), cell.height());
}

bool TIOEdit::Run() {
    show();
    raise();
    setFocus();
    // Focus events during the calls above may already have settled the result; a loop started then
    // would have no Finish left to quit it.
    if (result_ == Result::kOpen) {
        QEventLoop loop;
        ended_ = [&loop] { loop.quit(); };
        loop.exec();
        // The callback refers to the local loop and must go before the loop does.
        ended_ = {};
    }
    hide();
    return result_ == Result::kAccepted;
}

void TIOEdit::Finish(Result result) {
    // The first outcome stands. Hiding an accepted editor can take its focus, and the cancel from
    // that must not overwrite the result.
    if (result_ != Result::kOpen) return;
    result_ = result;
    if (ended_) ended_();
}

void TIOEdit::TryCommit() {
    if (commit_(CutForCommit(GuiToCp932(text()))) != 0) {
        QApplication::beep();
        return;
    }
    Finish(Result::kAccepted);
}

void TIOEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down: Finish(Result::kCancelled); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: TryCommit(); return;
        default: QLineEdit::keyPressEvent(event);
    }
}

void TIOEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A click elsewhere ends the editor as a cancel; a popup of the edit's
    // own (its context menu) does not.
    if (event->reason() != Qt::PopupFocusReason) Finish(Result::kCancelled);
}
