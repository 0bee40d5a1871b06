// The status-bar word (g_statusMessageCode): how the engine and run control
// encode what the status bar shows, and how every face decodes it.
#pragma once

#include <cstdint>

#include "resources/message_ids.h"

// Bit 15: string-table entry (low 15 bits) + 700.
inline constexpr std::uint16_t kStatusString = 0x8000;
inline constexpr std::uint16_t kStatusStringBase = 700;
// Bit 14: the message buffer's text (the face shows it highlighted).
inline constexpr std::uint16_t kStatusMessageBuffer = 0x4000;
// Bit 13: shown highlighted.
inline constexpr std::uint16_t kStatusHighlight = 0x2000;
// Bit 12: the board's last error text.
inline constexpr std::uint16_t kStatusBoardText = 0x1000;
// Without those bits: string-table entry (low 12 bits).
inline constexpr std::uint16_t kStatusEntryMask = 0x0FFF;
inline constexpr std::uint16_t kStatusStringMask = 0x7FFF;

// Notices are numbered from string 721 on.
inline constexpr std::uint16_t kStatusNoticeBase = 721;

// Engine message n.
constexpr std::uint16_t StatusMessageWord(MessageId n) { return static_cast<std::uint16_t>(n + 1); }
// Window-side string entry (700 and above).
constexpr std::uint16_t StatusStringWord(std::uint16_t entry) {
    return static_cast<std::uint16_t>(kStatusString | (entry - kStatusStringBase));
}
// The string-table entry a word names, for words without bits 14 and 12.
constexpr std::uint16_t StatusWordEntry(std::uint16_t word) {
    return (word & kStatusString) ? static_cast<std::uint16_t>((word & kStatusStringMask) + kStatusStringBase)
                                  : static_cast<std::uint16_t>(word & kStatusEntryMask);
}

// What EngPostMessage is given: its id by kind.
enum StatusPostKind : std::uint16_t {
    kPostMessage = 0,         // id: engine message
    kPostNotice = 1,          // id: notice (NoticeId)
    kPostBufferWaitPoll = 2,  // the prepared message buffer, waited for while polling
    kPostHighlighted = 3,     // id: engine message, highlighted, no beep
    kPostWord = 4,            // id: the status word itself
    kPostNoticeNow = 5,       // id: notice, loaded into the message buffer now
    kPostBufferWait = 6,      // the prepared message buffer, waited for
};
// The notice id of window-side string `entry` (721 and above).
constexpr std::uint16_t NoticeId(std::uint16_t entry) { return static_cast<std::uint16_t>(entry - kStatusNoticeBase); }
