/*
 * Lets the user edit a copy of the tool bar's command list in a list widget and writes it back to
 * g_layout only on OK. Each item carries its command in Qt::UserRole, which the delegate paints
 * from and Commands() collects. The editing buttons change the definition list, Add taking its
 * command from the palette. Focus and row changes run through Focused, DefinitionChanged and
 * Describe, which keep the buttons' enabled state and the description in step. GuiRunToolBarDialog
 * then rebuilds the frame's bar from the stored list.
 */
#include "app/tool_bar_dialog.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <algorithm>

#include "app/core/window_layout.h"
#include "app/frame.h"
#include "app/help.h"
#include "app/shell_globals.h"
#include "app/tool_bars.h"
#include "engine/console_words.h"
#include "engine/window_side.h"
#include "gui/gui_text.h"
#include "gui/icons.h"

namespace {

constexpr int kIdDescription = 100;
constexpr int kIdPalette = 101;
constexpr int kIdDefinition = 102;
constexpr int kIdReset = 103;
constexpr int kIdAdd = 104;
constexpr int kIdDelete = 105;
constexpr int kIdUp = 106;
constexpr int kIdDown = 107;
constexpr uint32_t kHelpToolBar = 1015;
constexpr uint16_t kPictureFrame = 12;
// An item's label is the string at its command plus 1000, so 406 takes string 1406.
constexpr int kLabelBase = 1000;
constexpr int kFrameLeft = 2, kFrameTop = 2, kFrameSize = 24;
// The 20-pixel picture sits in the 24-pixel frame with 2 pixels free on each side.
constexpr int kPictureLeft = 4, kPictureTop = 4, kPictureSize = 20;
constexpr int kSeparatorLeft = 15;
constexpr int kLabelGap = 5;

QString SeparatorLabel() { return g_languageWord ? "- ｾﾊﾟﾚｰﾀ -" : "- Separator -"; }

// A command's description: its hint's status text.
QString Description(int16_t command) {
    // The separator is no command, and -1 cast to uint16_t would ask for the hint of 65535.
    if (command == kToolSeparator) return g_languageWord ? "ｾﾊﾟﾚｰﾀ" : "Separator";
    return GuiHintStatusText(static_cast<uint16_t>(command));
}

// The items as the bar's buttons: the frame with the command's picture inside
// and the label beside it; a separator by its label alone.
class ToolItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kToolItemHeight};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QPalette& colours = option.palette;
        const QRect r = option.rect;
        // The view paints its items with one shared painter, so the pen set here must not reach
        // the next item.
        p->save();
        p->fillRect(r, colours.color(selected ? QPalette::Highlight : QPalette::Base));
        p->setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const auto command = static_cast<int16_t>(index.data(Qt::UserRole).toInt());
        const QString label = index.data(Qt::DisplayRole).toString();
        if (command == kToolSeparator) {
            p->drawText(QRect(r.left() + kSeparatorLeft, r.top(), r.width() - kSeparatorLeft, r.height()),
                        Qt::AlignVCenter | Qt::AlignLeft, label);
        } else {
            p->drawPixmap(r.left() + kFrameLeft, r.top() + kFrameTop, GuiIcon(kPictureFrame).pixmap(kFrameSize));
            p->drawPixmap(r.left() + kPictureLeft, r.top() + kPictureTop,
                          GuiIcon(static_cast<uint16_t>(command)).pixmap(kPictureSize));
            // 2 + 24 + 5, so the label starts 31 pixels in.
            const int left = kFrameLeft + kFrameSize + kLabelGap;
            p->drawText(QRect(r.left() + left, r.top(), r.width() - left, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                        label);
        }
        if (selected) {
            p->setPen(QPen(colours.color(QPalette::HighlightedText), 1, Qt::DotLine));
            // A one-pixel outline covers one pixel more than its rectangle to the right and below;
            // without the adjustment it would spill out of the item.
            p->drawRect(r.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }
};

}  // namespace

TToolListBox::TToolListBox(int mode) : mode_(mode) {
    setItemDelegate(new ToolItemDelegate(this));
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TToolListBox::InsertButton(int row, int16_t command) {
    auto* item = new QListWidgetItem(
        command == kToolSeparator ? SeparatorLabel() : GuiString(static_cast<uint16_t>(command + kLabelBase)));
    item->setData(Qt::UserRole, command);
    insertItem(row, item);
}

int16_t TToolListBox::Command(int row) const {
    // A row outside the list, such as -1, has no item and answers the end mark.
    const QListWidgetItem* it = item(row);
    return it ? static_cast<int16_t>(it->data(Qt::UserRole).toInt()) : kToolEnd;
}

std::vector<int16_t> TToolListBox::Commands() const {
    std::vector<int16_t> commands;
    for (int row = 0; row < count(); ++row) commands.push_back(Command(row));
    return commands;
}

void TToolListBox::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    if (event->key() == Qt::Key_Delete || (ctrl && event->key() == Qt::Key_G)) {
        if (mode_ == 1 && deleteAsked) deleteAsked();
        return;
    }
    VDListBox::keyPressEvent(event);
}

void TToolListBox::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    if (focused) focused();
}

TCustomDialog::TCustomDialog(QWidget* parent)
    : DialogBase(parent, 112), palette_(new TToolListBox(0)), definition_(new TToolListBox(1)) {
    ReplaceControl(kIdPalette, palette_);
    ReplaceControl(kIdDefinition, definition_);
    // The lists are filled and their first rows selected before the reactions are connected, so
    // none of them runs on a half-built dialog.
    Fill(palette_, kAllToolButtons.data());
    Fill(definition_, g_layout.toolBarButtons.data());
    palette_->setCurrentRow(0);
    definition_->setCurrentRow(0);
    palette_->focused = [this] { Focused(palette_); };
    definition_->focused = [this] { Focused(definition_); };
    definition_->deleteAsked = [this] { Delete(); };
    QObject::connect(palette_, &QListWidget::currentRowChanged, this, [this] { Describe(palette_); });
    QObject::connect(definition_, &QListWidget::currentRowChanged, this, [this] {
        Describe(definition_);
        DefinitionChanged();
    });
    SetHelp([] { GuiShowHelpContext(kHelpToolBar); });
    GuiCenterOverFrame(this);
    palette_->setFocus();
    // Sets the buttons and the description at once, as the focus event may come only when the
    // dialog is shown.
    Focused(palette_);
}

void TCustomDialog::Fill(TToolListBox* list, const int16_t* commands) {
    list->clear();
    for (std::size_t i = 0; commands[i] != kToolEnd && i < kToolButtonsMax; ++i)
        list->InsertButton(list->count(), commands[i]);
}

void TCustomDialog::EnableButton(int id, bool enabled) {
    if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

void TCustomDialog::Focused(TToolListBox* list) {
    const bool definition = list == definition_;
    EnableButton(kIdAdd, !definition);
    EnableButton(kIdDelete, definition && definition_->currentRow() >= 0);
    EnableButton(kIdUp, false);
    EnableButton(kIdDown, false);
    if (definition) DefinitionChanged();
    Describe(list);
}

// Up and Down follow the definition list's selection while that list is the one in use.
void TCustomDialog::DefinitionChanged() {
    // Focus on a push button does not stop the update, so after Up was pressed the buttons still
    // follow the new row.
    if (palette_->hasFocus() && !definition_->hasFocus()) return;
    const int row = definition_->currentRow();
    // In a list of three, row 0 allows only Down and row 2 only Up.
    EnableButton(kIdUp, row > 0);
    EnableButton(kIdDown, row >= 0 && row < definition_->count() - 1);
    if (row < 0) EnableButton(kIdDelete, false);
}

void TCustomDialog::Describe(TToolListBox* list) {
    const int row = list->currentRow();
    SetItemText(kIdDescription, row < 0 ? std::string() : GuiToCp932(Description(list->Command(row))));
}

void TCustomDialog::Add() {
    const int from = palette_->currentRow();
    if (from < 0) return;
    if (static_cast<std::size_t>(definition_->count()) >= kToolButtonsMax) {
        if (g_windowSide.beep) g_windowSide.beep();
        return;
    }
    const int selected = definition_->currentRow();
    // The new item goes below the selected one and becomes the selection, so repeated adds keep
    // their order; with no selection it goes to the end.
    const int row = selected < 0 ? definition_->count() : selected + 1;
    definition_->InsertButton(row, palette_->Command(from));
    definition_->setCurrentRow(row);
    DefinitionChanged();
}

void TCustomDialog::Delete() {
    const int row = definition_->currentRow();
    if (definition_->count() <= 1 || row < 0) return;
    // takeItem hands the item to the caller, who must delete it.
    delete definition_->takeItem(row);
    // Selects the item that moved up into the row, or the new last one: after deleting row 4 of
    // five items, min(4, 4 - 1) gives 3.
    definition_->setCurrentRow(std::min(row, definition_->count() - 1));
    // setCurrentRow signals nothing if that row is already current, so the buttons are worked out
    // here for the new count.
    DefinitionChanged();
}

void TCustomDialog::Up() {
    const int row = definition_->currentRow();
    if (row <= 0) return;
    definition_->insertItem(row - 1, definition_->takeItem(row));
    definition_->setCurrentRow(row - 1);
}

void TCustomDialog::Down() {
    const int row = definition_->currentRow();
    if (row < 0 || row >= definition_->count() - 1) return;
    // After the take the lower neighbour sits at row, so row + 1 is just behind it: A B C with A
    // moved gives B A C.
    definition_->insertItem(row + 1, definition_->takeItem(row));
    definition_->setCurrentRow(row + 1);
}

void TCustomDialog::Reset() {
    Fill(definition_, kDefaultToolButtons.data());
    definition_->setCurrentRow(0);
}

void TCustomDialog::ButtonPressed(int id) {
    // The editing buttons return here; OK and any other id go on to the base class.
    switch (id) {
        case kIdReset: Reset(); return;
        case kIdAdd: Add(); return;
        case kIdDelete: Delete(); return;
        case kIdUp: Up(); return;
        case kIdDown: Down(); return;
        case kIdOk: {
            const std::vector<int16_t> commands = definition_->Commands();
            const std::size_t n = std::min(commands.size(), kToolButtonsMax);
            std::copy_n(commands.begin(), n, g_layout.toolBarButtons.begin());
            // The end mark needs its own place, so toolBarButtons must hold at least
            // kToolButtonsMax + 1 entries.
            g_layout.toolBarButtons[n] = kToolEnd;
            break;
        }
        default: break;
    }
    DialogBase::ButtonPressed(id);
}

void GuiRunToolBarDialog() {
    TCustomDialog dialog(g_frameWindow);
    // On OK, ButtonPressed has already stored the list; after any other result the bar stays as it
    // is.
    if (dialog.Run() != kIdOk || g_frameWindow == nullptr) return;
    QToolBar* bar = g_frameWindow->ToolBar();
    GuiRebuildToolBar(bar);
    bar->update();
}
