// The colour dialog (106, command 400): the three colours of every window
// kind, edited with red, green and blue bars on a private copy of the layout
// records of kinds 0 to 14, with a preview of the selected kind's rows. OK
// copies the colours back and repaints the windows whose colours changed;
// Cancel drops the copy.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/window_layout.h"
#include "gui/dialog_base.h"

class QListWidget;
class QScrollBar;

inline constexpr int kColourEntries = 27;
inline constexpr int kColourRecords = 15;  // kinds 0 to 14

// Colour slots of a record: 1 background, 2 text, 3 mark (line numbers).
enum ColourSlot : int { kSlotBack = 1, kSlotText = 2, kSlotMark = 3 };
struct ColourEntry {
    int kind;
    ColourSlot slot;
};
// List entry n: kind n / 2, slot n mod 2 + 1; the last entry is the code
// kind's mark colour.
ColourEntry ColourEntryOf(int entry);
uint32_t& SlotColour(WindowLayout& record, ColourSlot slot);

// The preview: a caption bar, then rows of the kind's colours with row 2
// inverted as the cursor line; code rows begin with their line numbers.
class ColourPreview : public QWidget {
public:
    using QWidget::QWidget;
    void Draw(const WindowLayout& record, bool codeKind);
    const QImage& Image() const { return image_; }
    // The rows' texts as drawn, and each row's top in the image.
    const std::vector<std::string>& RowTexts() const { return rows_; }
    const std::vector<int>& RowTops() const { return tops_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    std::vector<std::string> rows_;
    std::vector<int> tops_;
};

class SetupColorDialog : public DialogBase {
public:
    explicit SetupColorDialog(QWidget* parent);

    QListWidget* List() const { return list_; }
    // Bar 0 red, 1 green, 2 blue.
    QScrollBar* Bar(int colour) const { return bars_[static_cast<std::size_t>(colour)]; }
    ColourPreview* Preview() const { return preview_; }
    // The copy's colour of a list entry.
    uint32_t CopyColour(int entry);

protected:
    void ButtonPressed(int id) override;

private:
    void EntrySelected(int entry);
    void BarMoved();
    void Accept();

    std::array<WindowLayout, kColourRecords> copy_;
    QListWidget* list_ = nullptr;
    std::array<QScrollBar*, 3> bars_{};
    ColourPreview* preview_ = nullptr;
    int entry_ = 0;
    bool loading_ = false;
};

// Command 400: runs the dialog over the frame.
void GuiRunColourDialog();
