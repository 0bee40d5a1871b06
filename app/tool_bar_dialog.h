// The tool-bar dialog (112, command 402): the user composes the tool bar
// from a palette of buttons. Both lists draw their items as the bar's buttons
// (the button frame, the command's picture, its label); OK makes the
// definition list the tool bar's buttons, which the frame then rebuilds.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/vd_list_box.h"
#include "gui/dialog_base.h"

// The palette and the layout Reset restores, each ended by the end mark.
inline constexpr std::array<int16_t, 30> kAllToolButtons = {-1,    406,   407, 411, 413, 414, 415, 416, 422,   423,
                                                            419,   420,   400, 403, 482, 483, 447, 424, 425,   426,
                                                            24361, 24362, 409, 410, 402, 405, 445, 486, 24310, -2};
inline constexpr std::array<int16_t, 16> kDefaultToolButtons = {406, 407, -1,  411, 413, 414, 415, 416,
                                                                -1,  422, 423, -1,  419, -1,  420, -2};
inline constexpr int kToolItemHeight = 30;

// One of the dialog's two lists: 0 the palette, 1 the definition list. Each
// item's data is its command (-1 for a separator); in the definition list
// Delete and Ctrl+G delete.
class TToolListBox : public VDListBox {
public:
    explicit TToolListBox(int mode);

    int Mode() const { return mode_; }
    void InsertButton(int row, int16_t command);
    int16_t Command(int row) const;
    std::vector<int16_t> Commands() const;
    // The dialog's reactions: the list got the focus; Delete was asked for.
    std::function<void()> focused;
    std::function<void()> deleteAsked;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int mode_;
};

class TCustomDialog : public DialogBase {
public:
    explicit TCustomDialog(QWidget* parent);

    TToolListBox* Palette() const { return palette_; }
    TToolListBox* Definition() const { return definition_; }
    // The buttons' commands.
    void Add();
    void Delete();
    void Up();
    void Down();
    void Reset();

protected:
    void ButtonPressed(int id) override;

private:
    void Fill(TToolListBox* list, const int16_t* commands);
    void Focused(TToolListBox* list);
    void DefinitionChanged();
    void Describe(TToolListBox* list);
    void EnableButton(int id, bool enabled);

    TToolListBox* palette_;
    TToolListBox* definition_;
};

// Command 402: the dialog; on OK the tool bar is built again from the new buttons.
void GuiRunToolBarDialog();
