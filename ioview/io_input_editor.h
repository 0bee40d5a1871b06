// The in-place input editor: a line edit laid over the pane's cells inside
// the I/O window, which takes an address, a value, a field's number or a
// text. Enter and Ctrl+Enter hand the text to the commit routine: a refused
// text beeps and stays as typed; Esc, Up and Down cancel.
#pragma once

#include <QLineEdit>
#include <functional>
#include <string>

#include "ioview/core/io_pane_input.h"

class QFont;

class TIOEdit : public QLineEdit {
public:
    enum class Result { kOpen, kAccepted, kCancelled };
    // The commit routine takes the text (code page 932, at most 100
    // characters) and answers 0 when it was accepted.
    using Commit = std::function<int(const std::string&)>;

    // Over the cells of `request` (contents cells), given the cell size and
    // the pane's scroll position.
    TIOEdit(QWidget* pane, const IoEditRequest& request, const QFont& font, QSize cell, QPoint firstCell,
            Commit commit);

    Result TheResult() const { return result_; }
    // Shows the editor and waits for its end, as a modal dialog does; true when accepted.
    bool Run();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Finish(Result result);
    void TryCommit();

    Commit commit_;
    Result result_ = Result::kOpen;
    std::function<void()> ended_;
};
