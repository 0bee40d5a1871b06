// The detail pane on the screen: the pane's cell grid drawn into a cell
// canvas run by run (only what changed since the last flush), its two scroll
// bars, and the mouse, keys and context menu of the pane, which the model
// answers; where the model asks, the pane opens the one-item menu, the
// choice popup or the input editor.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/cell_canvas.h"
#include "ioview/core/io_pane_input.h"

class QScrollBar;
class TIOWindow;

class TIOInfo : public QWidget {
public:
    explicit TIOInfo(TIOWindow* window);

    // Colours as 0x00BBGGRR, from the window's layout record.
    void SetColours(std::uint32_t text, std::uint32_t background);
    void SetFont(const QFont& font);
    // Draws what the pane shows; flag 1 repaints every cell.
    void Redraw(bool repaintAll);
    GuiCellCanvas* Canvas() const { return canvas_; }
    QScrollBar* HorizontalBar() const { return hbar_; }
    QScrollBar* VerticalBar() const { return vbar_; }

    // A key of the I/O window: true when the pane kept it.
    bool KeyDown(const QKeyEvent& event);
    // The pane's menu of string ids (0xFFFF a separator, bit 15 grey) at a
    // canvas point: the id chosen, 0 for none.
    std::uint16_t ShowPopupMenu(QPoint at, const std::vector<std::uint16_t>& ids);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor Foreground(std::uint8_t attribute) const;
    QColor Background(std::uint8_t attribute) const;
    void LayoutBars();
    void UpdateBars();
    // The contents cell under a canvas point.
    std::uint16_t ColumnAt(QPoint at) const;
    std::uint16_t RowAt(QPoint at) const;
    void LeftDown(QPoint at);
    void RightDown(QPoint at);
    void Answer(const IoPaneAnswer& answer, QPoint at);
    // Opens the editor for `target`; true when the text was taken.
    bool Edit(IoEditTarget target);
    void ChoicePopup(QPoint at, bool atCurrentChoice);
    void FieldHelp();

    TIOWindow* window_;
    GuiCellCanvas* canvas_;
    QScrollBar* hbar_;
    QScrollBar* vbar_;
    std::uint32_t text_ = 0;
    std::uint32_t background_ = 0xFFFFFF;
    bool settingBars_ = false;
};
