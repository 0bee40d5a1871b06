// The watch window (kind 0) and the local window (kind 4): the rows of the
// watch and local row models, expandable members, and their commands:
// inspect a row (event 0x8100), add a row as a watch (0x8101), and in the
// watch window add and delete watches.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "windows/core/list_view.h"
#include "windows/core/window_host.h"

enum WatchCommand : uint16_t {
    kCmdInspect = 423,
    kCmdWatch = 422,
    kCmdWatchDelete = 472,
    kCmdWatchDeleteAll = 473,
    kCmdWatchAdd = 474,
    kCmdWatchMembers = 475,
    kCmdLocalOffset = 476,
    kCmdLocalMembers = 477,
};

// Row rules of the watch window's lines (a three-character number column):
// a member line has a blank second character, the first line of an entry
// its number there; a row is expandable or expanded when its text after the
// number column (the local window: from its start) begins, after blanks,
// with '+' or '-'.
bool WatchIsMemberLine(std::string_view line);
bool RowHasMembers(std::string_view text);

// Where an inspect window opens: one cell right and below the cursor row,
// in the MDI client's coordinates (the widget converts).
struct InspectPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class RowListModel : public ListView {
public:
    RowListModel(WindowHost& host, uint16_t kind) : host_(host), kind_(kind) {}
    uint16_t LineText(uint16_t row, uint64_t item, std::string& text) override;
    // Inspect (423, F6, Ctrl+I, Tab) at the point; Watch (422, F7, Ctrl+W);
    // the members (Enter, double click): false when refused.
    bool Inspect(InspectPoint point);
    bool Watch();
    bool ToggleMembers();

protected:
    virtual std::string RowText(uint16_t n) const = 0;
    virtual int ToggleRow(uint16_t n) = 0;
    std::string CursorLine() const { return RowText(static_cast<uint16_t>(CursorItem())); }
    WindowHost& host_;

private:
    uint16_t kind_;
};

class WatchModel : public RowListModel {
public:
    explicit WatchModel(WindowHost& host) : RowListModel(host, kKindWatch) {}
    void Refresh(bool recompute) override;
    bool Enabled(uint16_t id) const;
    bool DeleteWatch();
    bool DeleteAllWatches();
    // AddWatch (474, Ins): `ask` runs the watch dialog and gives its text
    // (empty: cancelled); the dialog comes back while the engine refuses
    // the watch.
    bool AddWatch(const std::function<std::string()>& ask);
    // A watch was just added from another window: the view goes to the last row.
    bool returnPending = false;

protected:
    std::string RowText(uint16_t n) const override;
    int ToggleRow(uint16_t n) override;
};

class LocalModel : public RowListModel {
public:
    explicit LocalModel(WindowHost& host) : RowListModel(host, kKindLocal) {}
    void Refresh(bool recompute) override;
    bool Enabled(uint16_t id) const;
    bool Checked(uint16_t id) const;
    bool ToggleOffset();

protected:
    std::string RowText(uint16_t n) const override;
    int ToggleRow(uint16_t n) override;
};
