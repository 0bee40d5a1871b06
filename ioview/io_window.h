// The I/O window (kind 10): the register tree's list on the left with its
// own scroll bar, the splitter, and the detail pane on the right that shows
// the entry under the list's cursor; the help popup beside it. Commands 499
// to 502 choose names or titles, show the entry's help and load the
// definition file again.
#pragma once

#include <QString>
#include <cstdint>

#include "app/window_base.h"
#include "ioview/io_list_model.h"

class QScrollBar;
class TIOHelp;
class TIOInfo;
class TIOSeparater;

inline constexpr int kIoSplitterWidth = 4;

class TIOWindow : public TVDWindow {
public:
    explicit TIOWindow(const QString& title);
    ~TIOWindow() override;

    IoListModel& List() { return list_; }
    TIOInfo* Pane() const { return pane_; }
    TIOHelp* Help() const { return help_; }
    TIOSeparater* Splitter() const { return splitter_; }
    QScrollBar* ListBar() const { return listBar_; }

    // The list read again (a stop, a load, a change) and the pane redrawn
    // from the shown entry.
    void Refresh();
    // Command 502.
    void LoadDefinitions();
    // Commands 499 and 500.
    void ShowNames(bool longNames);
    // Command 501: the shown entry's help.
    void ShowHelp();
    // A help popup at `place` (client cells of the pane, in pixels) unless it
    // is on show, where it stays.
    void ShowHelpPopup(const QString& title, std::uint32_t offset, const QRect& place);
    // Places the list, its bar, the splitter and the pane in the client area.
    void LayoutParts();
    // Reveals an entry in the list and puts the cursor on it; the pane
    // follows.
    void ShowEntry(std::uint32_t entry);
    // A double click or Enter on a view row (the cursor row when negative):
    // a group opens or closes.
    void ActivateLine(int row);
    // A key the pane did not keep, for the list.
    void ForwardKeyDown(const QKeyEvent& event);
    // The place of the splitter in use (the saved one kept within its bounds).
    int SplitterX() const;

    int FormatRow(int row) override;
    int GetLineText(uint16_t row, uint32_t line, std::string& text) override;
    bool ScrollLineUp() override;
    bool ScrollLineDown() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The show-entry step for the cursor line, then the pane redrawn.
    void FollowCursor();
    void ListMoved();
    void ApplyBar();
    void InstallCommands();

    IoListModel list_;
    QWidget* body_;
    QScrollBar* listBar_;
    TIOSeparater* splitter_ = nullptr;
    TIOInfo* pane_ = nullptr;
    TIOHelp* help_ = nullptr;
    bool settingBar_ = false;
};

// Installs the I/O window as the window class of kind 10.
void IoInstallWindowClass();
