/*
 * Edits window colours on a private copy of the layout records and shows the result in a painted
 * preview. Selecting a list entry loads its colour into three scroll bars; moving a bar writes the
 * combined colour into the copy and redraws the preview. The selected entry number ties these
 * together, and a loading flag keeps programmatic bar changes from being taken for edits. OK alone
 * carries the copy's colours into the global layout and repaints the windows concerned.
 */
#include "app/setup_color_dialog.h"

#include <QFontDatabase>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <cstdio>

#include "app/frame.h"
#include "app/help.h"
#include "app/cell_colours.h"
#include "app/shell_globals.h"
#include "app/vd_list_box.h"
#include "app/window_base.h"
#include "gui/gui_text.h"

namespace {

// The green and blue bars follow as 101 and 102; the constructor reaches them as kIdRed + c.
constexpr int kIdRed = 100;
constexpr int kIdList = 103;
constexpr int kIdPreview = 104;
constexpr uint16_t kStringCaption = 550;
constexpr uint16_t kStringTextBase = 551;
constexpr uint16_t kStringLineNumbers = 564;
constexpr uint32_t kHelpColours = 1056;
constexpr int kBarPage = 16;
constexpr int kColourMax = 255;
constexpr int kNumberCells = 5;  // "%04d|"
constexpr int kCursorRow = 2;

// The mask keeps the unused top byte zero: 0x00FFC0 becomes 0xFF003F.
uint32_t Inverse(uint32_t c) { return ~c & 0xFFFFFF; }

}  // namespace

// Entry 7 is kind 3's text colour. Entry 26 must be caught first, since the division would make it
// the background of kind 13.
ColourEntry ColourEntryOf(int entry) {
    if (entry >= kColourEntries - 1) return {kKindCode, kSlotMark};
    return {entry / 2, entry % 2 == 0 ? kSlotBack : kSlotText};
}

// Returns a reference so that the same choice of field serves both reading and writing.
uint32_t& SlotColour(WindowLayout& record, ColourSlot slot) {
    if (slot == kSlotBack) return record.backColour;
    if (slot == kSlotText) return record.textColour;
    return record.markColour;
}

// Paints into an image that paintEvent merely copies, and rebuilds the row texts and tops along
// with it so they agree with the picture.
void ColourPreview::Draw(const WindowLayout& record, bool codeKind) {
    image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(palette().color(QPalette::Window));
    rows_.clear();
    tops_.clear();
    QPainter p(&image_);
    const QFontMetrics captionMetrics(font());
    const int barHeight = captionMetrics.height() * 3 / 2;
    p.fillRect(0, 0, width(), barHeight, palette().color(QPalette::Highlight));
    p.setPen(palette().color(QPalette::HighlightedText));
    p.drawText(QRect(0, barHeight / 6, width(), captionMetrics.height()), Qt::AlignHCenter | Qt::AlignTop,
               GuiString(kStringCaption));

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    p.setFont(fixed);
    const QFontMetrics m(fixed);
    const int left = 1, right = width() - 1, bottom = height() - 1;
    const int indent = codeKind ? kNumberCells * m.averageCharWidth() : 0;
    // The whole cells right of the number column: width 201 and 8-pixel characters give an indent
    // of 40 and (200 - 1 - 40) / 8 = 19 cells. The inner max avoids a division by zero, the outer
    // one a negative count.
    const int cells = std::max(0, (right - left - indent) / std::max(1, m.averageCharWidth()));
    const std::string caption = GuiLoadString(kStringCaption);
    // Only rows that fit completely are drawn, so the last one is not cut off at the bottom.
    for (int i = 0, y = barHeight; y + m.height() <= bottom; ++i, y += m.height()) {
        const bool cursor = i == kCursorRow;
        // Each row starts one space further right than the row above.
        std::string text(static_cast<std::size_t>(i), ' ');
        text += caption;
        // Pads with spaces up to the width but does not shorten a longer text.
        text.resize(std::max<std::size_t>(static_cast<std::size_t>(cells), text.size()), ' ');
        const uint32_t back = cursor ? Inverse(record.backColour) : record.backColour;
        const uint32_t fore = cursor ? Inverse(record.textColour) : record.textColour;
        std::string shown;
        if (codeKind) {
            char number[8];
            // The remainder keeps the number at four digits, so with the bar and the terminator it
            // takes 6 of the 8 bytes.
            std::snprintf(number, sizeof number, "%04d|", (i + 1) % 10000);
            const uint32_t mark = cursor ? Inverse(record.markColour) : record.markColour;
            p.fillRect(left, y, indent, m.height(), GuiColour(back));
            p.setPen(GuiColour(mark));
            p.drawText(left, y + m.ascent(), number);
            shown = number;
        }
        p.fillRect(left + indent, y, right - left - indent, m.height(), GuiColour(back));
        p.setPen(GuiColour(fore));
        p.drawText(left + indent, y + m.ascent(), GuiFromCp932(text));
        rows_.push_back(shown + text);
        tops_.push_back(y);
    }
    update();
}

void ColourPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

SetupColorDialog::SetupColorDialog(QWidget* parent) : DialogBase(parent, 106) {
    for (int k = 0; k < kColourRecords; ++k) copy_[static_cast<std::size_t>(k)] = g_layout[k];
    list_ = new VDListBox;
    ReplaceControl(kIdList, list_);
    preview_ = new ColourPreview;
    ReplaceControl(kIdPreview, preview_);
    for (int c = 0; c < 3; ++c) {
        auto* bar = static_cast<QScrollBar*>(Control(kIdRed + c));
        bar->setRange(0, kColourMax);
        bar->setSingleStep(1);
        bar->setPageStep(kBarPage);
        bar->setFocusPolicy(Qt::StrongFocus);
        // Connected after the range is set, so only later value changes reach BarMoved.
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { BarMoved(); });
        bars_[static_cast<std::size_t>(c)] = bar;
    }
    // Adds background and text entries in pairs, the order that ColourEntryOf decodes; the single
    // line-number entry has to come last.
    for (int k = 0; k <= kKindCode; ++k) {
        list_->addItem(GuiFromCp932(LayoutKey(k)));
        list_->addItem(GuiString(static_cast<uint16_t>(kStringTextBase + k)));
    }
    list_->addItem(GuiString(kStringLineNumbers));
    QObject::connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that the list has no current item.
        if (row >= 0) EntrySelected(row);
    });
    SetHelp([] { GuiShowHelpContext(kHelpColours); });
    GuiCenterOverFrame(this);
    // The active window's entry, with the entry after it in sight.
    const int kind = g_activeKind == kKindCode1 ? kKindCode : std::min<int>(g_activeKind, kKindCode);
    const int entry = 2 * kind;
    list_->setFocus();
    list_->setCurrentRow(entry);
    list_->scrollToItem(list_->item(std::min(entry + 1, kColourEntries - 1)));
    // currentRowChanged fires only on a change, so this call fills the bars and the preview even
    // if the row was already current.
    EntrySelected(entry);
}

uint32_t SetupColorDialog::CopyColour(int entry) {
    const ColourEntry e = ColourEntryOf(entry);
    return SlotColour(copy_[static_cast<std::size_t>(e.kind)], e.slot);
}

void SetupColorDialog::EntrySelected(int entry) {
    entry_ = entry;
    const uint32_t colour = CopyColour(entry);
    // Each setValue can trigger BarMoved, which would otherwise store a mixture of the new entry's
    // red and the old entry's green and blue.
    loading_ = true;
    // Red is the lowest byte: 0xC08040 sets red to 0x40, green to 0x80 and blue to 0xC0.
    for (int c = 0; c < 3; ++c)
        bars_[static_cast<std::size_t>(c)]->setValue(static_cast<int>((colour >> (8 * c)) & 0xFF));
    loading_ = false;
    // Called once with all three bars in place; it stores the same 24-bit colour again and draws
    // the preview for the new entry.
    BarMoved();
}

void SetupColorDialog::BarMoved() {
    if (loading_) return;
    const ColourEntry e = ColourEntryOf(entry_);
    WindowLayout& record = copy_[static_cast<std::size_t>(e.kind)];
    SlotColour(record, e.slot) = static_cast<uint32_t>(bars_[0]->value()) |
                                 static_cast<uint32_t>(bars_[1]->value()) << 8 |
                                 static_cast<uint32_t>(bars_[2]->value()) << 16;
    preview_->Draw(record, e.kind == kKindCode);
}

void SetupColorDialog::ButtonPressed(int id) {
    // The colours are applied before the base class handles the button; Cancel skips this step and
    // leaves the global layout as it was.
    if (id == kIdOk) Accept();
    DialogBase::ButtonPressed(id);
}

// Uses the entry selected at the moment of OK to decide on the extra copies and on which windows
// are repainted regardless of change.
void SetupColorDialog::Accept() {
    const int kind = ColourEntryOf(entry_).kind;
    // With a code entry selected, the second code window takes all three colours, and the history
    // and command windows take the mark colour.
    if (kind == kKindCode) {
        const WindowLayout& code = copy_[kKindCode];
        WindowLayout& code1 = copy_[kKindCode1];
        code1.backColour = code.backColour;
        code1.textColour = code.textColour;
        code1.markColour = code.markColour;
        copy_[kKindHistory].markColour = code.markColour;
        copy_[kKindCommand].markColour = code.markColour;
    }
    // Only the colours go back: the records' placements stay as the windows left them.
    for (int k = 0; k < kColourRecords; ++k) {
        WindowLayout& record = g_layout[k];
        const WindowLayout& edited = copy_[static_cast<std::size_t>(k)];
        // Compared before the assignments below, which would make both sides equal.
        const bool changed = record.backColour != edited.backColour || record.textColour != edited.textColour ||
                             record.markColour != edited.markColour;
        record.backColour = edited.backColour;
        record.textColour = edited.textColour;
        record.markColour = edited.markColour;
        // There are more colour records than may have a window slot, so the index is checked
        // before the window table is read.
        TVDWindow* window = k < kChildKinds ? g_windowsByKind[static_cast<std::size_t>(k)] : nullptr;
        // The selected kind is repainted even when unchanged, and the second code window along
        // with the first.
        if (window && (changed || k == kind || (kind == kKindCode && k == kKindCode1))) {
            window->Redraw();
            if (window->widget()) window->widget()->update();
        }
    }
}

void GuiRunColourDialog() {
    SetupColorDialog dialog(g_frameWindow);
    dialog.Run();
}
