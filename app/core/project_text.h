// The project file's text, without files: finding a section, reading the
// lines of a layout section into the table, composing a layout section's
// body and putting a new section body in place of the old one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/window_layout.h"

// The sections, in the order the file keeps them.
enum ProjectSection : uint8_t {
    kSectionSys = 0,
    kSectionUsr1 = 1,
    kSectionUsr2 = 2,
    kSectionUsr3 = 3,
    kSectionBrk = 4,
    kSectionOpt = 5,
    kSectionDir = 6,
    kSectionPrj = 7,
    kSectionTrc = 8,  // neither read nor written; only ends the section before it
    kSectionEnd = 9,
};
inline constexpr int kSectionCount = 10;
std::string_view ProjectSectionName(int section);

// Where a section stands: its name's line starts at `name`, its body runs
// from `body` (behind the name's line end) to `end` (the start of the first
// later section's name line, or the end of the text).
struct SectionSpan {
    std::size_t name = 0;
    std::size_t body = 0;
    std::size_t end = 0;
};
// A name counts only at a line's start and followed by its line end (CR LF,
// LF, or the end of the text).
std::optional<SectionSpan> ProjectFindSection(std::string_view text, int section);

// What a reading of layout lines may change.
struct LayoutReadScope {
    bool settings = true;     // the bar and setting lines (only %SYS at start)
    bool historyLine = true;  // false while the trace history is switched off
};
// Reads the lines of a layout section's body (up to a line beginning with
// '%'); lines with other keys and malformed groups are skipped or taken
// partly, what was taken stays.
void ProjectReadLayoutLines(std::string_view body, LayoutTable& table, LayoutReadScope scope);

// A layout section's body: the window lines of kinds 0 to 15 and, with
// `settings`, the four setting lines; `decimalRadix` is written as the
// "OptWin Status" line's radix flag.
std::string ProjectLayoutBody(const LayoutTable& table, bool settings, bool decimalRadix);

// The text with the section's body replaced (the name line written anew);
// %SYS drops the text in front of it. A section the text lacks goes in front
// of "%END"; nullopt when there is no "%END" either. `text` holds no Ctrl-Z
// at its end; the result ends with one.
std::optional<std::string> ProjectReplaceSection(std::string_view text, int section, std::string_view body);
