/*
 * Shows a PC value and a message in two gadgets, or a hint that takes the whole bar. SetMessage
 * and SetPc write to the gadgets, while SetHintText hides both and makes paintEvent draw the hint
 * itself. An empty hint shows them again with the texts they hold by then.
 */
#include "app/status_bar.h"

#include <QFontDatabase>
#include <QPainter>

#include "gui/gui_text.h"

namespace {

constexpr int kHintLeft = 5;
constexpr int kPcCharacters = 8;
constexpr int kGadgetMargin = 1;

}  // namespace

TVDText::TVDText(bool pcGadget) : pcGadget_(pcGadget) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setContentsMargins(kGadgetMargin, 0, kGadgetMargin, 0);
    if (pcGadget) {
        setFrameShape(QFrame::Box);
        // Eight digits plus frame and margin on both sides and 2 spare pixels: with digits 8 wide
        // and a frame of 1, 64 + 2 * (1 + 1) + 2 = 70.
        setFixedWidth(fontMetrics().horizontalAdvance(QString(kPcCharacters, '0')) +
                      2 * (frameWidth() + kGadgetMargin) + 2);
    }
}

void TVDText::SetHighlight(int highlight) {
    highlight_ = highlight;
    update();
}

void TVDText::paintEvent(QPaintEvent* event) {
    QColor background = palette().color(QPalette::Button), foreground = palette().color(QPalette::ButtonText);
    if (pcGadget_) {
        background = Qt::white;
        foreground = Qt::black;
    } else if (!text().isEmpty() && highlight_ == 1) {
        background = Qt::red;
        foreground = Qt::white;
    } else if (!text().isEmpty() && highlight_ == 2) {
        background = Qt::yellow;
        foreground = Qt::blue;
    }
    {
        // The painter lives in its own block so that it has ended before QFrame opens another on
        // the same widget.
        QPainter painter(this);
        painter.fillRect(contentsRect(), background);
        painter.setPen(foreground);
        painter.setClipRect(contentsRect());
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    // QFrame's painting draws the box alone; QLabel's would draw the text a second time.
    if (pcGadget_) QFrame::paintEvent(event);
}

TVDStatusBar::TVDStatusBar() : message_(new TVDText(false)), pc_(new TVDText(true)) {
    setSizeGripEnabled(false);
    addWidget(pc_);
    addWidget(message_, 1);
    // Keeps the bar's height when a hint hides both gadgets.
    setMinimumHeight(sizeHint().height());
}

void TVDStatusBar::SetMessage(std::string_view text, int highlight) {
    // Kept here as well because SetHintText tests it for 2.
    highlight_ = highlight;
    message_->setText(GuiFromCp932(text));
    message_->SetHighlight(highlight);
}

void TVDStatusBar::SetHintText(const QString& hint) {
    menuHintShown_ = !hint.isEmpty();
    // A highlighted message does not come back once a hint covered it.
    if (menuHintShown_ && highlight_ == 2) SetMessage("", 0);
    hint_ = hint.section('\n', 0, 0);
    message_->setVisible(!menuHintShown_);
    pc_->setVisible(!menuHintShown_);
    update();
}

// For example, 0x1A2B becomes "00001A2B".
void TVDStatusBar::SetPc(uint32_t pc) { pc_->setText(QString("%1").arg(pc, kPcCharacters, 16, QChar('0')).toUpper()); }

void TVDStatusBar::paintEvent(QPaintEvent* event) {
    if (!menuHintShown_) {
        QStatusBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect().adjusted(kHintLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, hint_);
}
