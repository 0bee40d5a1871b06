// The tree of entries as a list of visible lines: line 1 is the root (the
// first top-level entry); an entry's line is followed by its children's when
// it has children and is not collapsed, then by its next sibling's.
#pragma once

#include <cstdint>

#include "ioview/core/io_records.h"

// The root entry: 1 after a successful load, 0 before any.
void IoTreeSetRoot(std::uint32_t root);
std::uint32_t IoTreeRoot();

// The entry on a 1-based line, or 0.
std::uint32_t IoDbLineToEntry(std::uint32_t line);
// The number of visible lines; 0 while an error is set.
std::uint32_t IoDbLineCount();
// Sets the collapsed mark of the entry on the line; the new line count.
std::uint32_t IoDbExpand(std::uint32_t line);
std::uint32_t IoDbCollapse(std::uint32_t line);
// Expands every group that holds the entry, however deep; line gets the
// entry's line (0 when it is not in the tree or an error is set). Returns the
// line count.
std::uint32_t IoDbReveal(std::uint32_t entry, std::uint32_t& line);
// The entry on the line and its index, or null (index then not written).
const IoRegisterEntry* IoDbEntryByLine(std::uint32_t line, std::uint32_t& index);
// An entry of the current load, or null.
IoRegisterEntry* IoDbEntryByIndex(std::uint32_t index);
// The parent (0 at the top) and the 0-based position among the siblings.
std::uint32_t IoParentEntry(std::uint32_t entry, std::uint32_t& position);
