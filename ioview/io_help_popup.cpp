/*
 * Shows help strings in one popup that is hidden and reused. ShowHelp stores just the offset and
 * font, and paintEvent reads the strings anew at each paint. A nonzero helpOffset_ also means the
 * popup is on show, so closeEvent must clear it when hiding.
 */
#include "ioview/io_help_popup.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <array>

#include "gui/gui_text.h"
#include "ioview/core/io_guarded.h"
#include "ioview/core/io_viewer.h"

namespace {
// A help text has at most this many strings; the rest is not drawn.
constexpr int kMostHelpLines = 200;
}  // namespace

TIOHelp::TIOHelp(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle("I/O HELP");
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
}

void TIOHelp::ShowHelp(const QString& title, std::uint32_t offset, const QRect& place, const QFont& font) {
    QRect where = place;
    // Just the corner is kept; the size still follows the new help.
    if (helpOffset_ != 0) where.moveTopLeft(geometry().topLeft());
    helpOffset_ = offset;
    font_ = font;
    setWindowTitle(title);
    setGeometry(where);
    update();
    show();
    if (parentWidget()) parentWidget()->activateWindow();
}

void TIOHelp::paintEvent(QPaintEvent*) {
    if (helpOffset_ == 0) return;
    QPainter p(this);
    p.setFont(font_);
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font_);
    IoSeekHelp(helpOffset_);
    std::array<char, kIoTextBuffer + 1> text{};
    // Each read moves on to the next string, so the seek must come first. A nonzero result marks
    // the last string, which is drawn before the loop ends.
    for (int line = 0; line < kMostHelpLines; ++line) {
        const int last = IoReadHelpString(text);
        p.drawText(0, line * metrics.height() + metrics.ascent(), GuiFromCp932(text.data()));
        if (last != 0) break;
    }
}

void TIOHelp::closeEvent(QCloseEvent* event) {
    if (g_ioViewer.helpMayClose) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    hide();
    helpOffset_ = 0;
}
