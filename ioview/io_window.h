// The I/O window (kind 10), a list window: the register tree's list on the
// left with its scroll bar, the splitter, and the detail pane on the right
// that shows the entry under the list's cursor; the help popup beside it.
// Commands 499 to 502 choose names or titles, show the entry's help and load
// the definition file again; find searches every entry, collapsed or not.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "ioview/io_list_model.h"
#include "windows/sub_window.h"

class TIOHelp;
class TIOInfo;
class TIOSeparater;

inline constexpr int kIoSplitterWidth = 4;

class TIOWindow : public TSubWindow {
public:
    explicit TIOWindow(const QString& title);
    ~TIOWindow() override;

    ListView& View() override { return list_; }
    IoListModel& List() { return list_; }
    TIOInfo* Pane() const { return pane_; }
    TIOHelp* Help() const { return help_; }
    TIOSeparater* Splitter() const { return splitter_; }

    // The list read again (a stop, a load, a change) and the pane redrawn
    // from the shown entry.
    void Refresh() override;
    // Command 502.
    void LoadDefinitions();
    // Commands 499 and 500.
    void ShowNames(bool longNames);
    // Command 501: the shown entry's help.
    void ShowHelp();
    // A help popup at `place` (pixels of the pane's cells) unless it is on
    // show, where it stays.
    void ShowHelpPopup(const QString& title, std::uint32_t offset, const QRect& place);
    // Places the list, its bar, the splitter and the pane in the client area.
    void LayoutParts();
    // Reveals an entry in the list and puts the cursor on it; the pane follows.
    void ShowEntry(std::uint32_t entry);
    // The place of the splitter in use (the saved one kept within its bounds).
    int SplitterX() const;

protected:
    bool WindowAction(ListAction action, uint16_t shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InstallCommands();
    // Find over the entries of the load, from the cursor's entry on.
    void FindEntry(bool next);

    IoListModel list_;
    QWidget* body_ = nullptr;
    TIOSeparater* splitter_ = nullptr;
    TIOInfo* pane_ = nullptr;
    TIOHelp* help_ = nullptr;
    std::string lastSearch_;
};

// Installs the I/O window as the window class of kind 10.
void IoInstallWindowClass();
