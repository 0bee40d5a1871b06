// The history file "DEZA850ZIV1E.DAT" in the current directory: the line
// editor's history ring, the ten function-key texts and the 32 `#define`
// entries, kept from one run to the next. All words little-endian:
//   0     2    history head
//   2     2    history tail
//   4     2    non-empty flag
//   6     700  ring bytes 0 to 699
//   706   700  ring bytes 700 to 1399
//   1406  ...  ten function-key texts, then the #define entries packed from the
//              first slot, each NUL-terminated; single NULs up to 42 strings in all
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/history_ring.h"
#include "store/symbol_handle.h"

inline constexpr const char* kHistoryFileName = "DEZA850ZIV1E.DAT";
inline constexpr const char* kMemoFileName = "Memo.VD";
inline constexpr std::size_t kFunctionKeyCount = 10;
inline constexpr std::size_t kDefineSlots = 32;
// Bytes of strings read back (and so written at most).
inline constexpr std::size_t kHistoryStringBytes = 4096;
inline constexpr std::size_t kHistoryHeaderBytes = 6 + kHistoryRingBytes;
// A text kept here must fit the key feed and an expansion: at most 1023 characters.
inline constexpr std::size_t kSavedTextMax = 1023;

// Function-key macro texts F1 to F10 (the key translator types them) and the
// `#define` table (the expression evaluator expands them): pool handles of
// NUL-terminated texts, 0 = none. Both live in the string pool. Written by
// the memo file's reader, and the `#define` table also by its commands.
extern std::array<uint32_t, kFunctionKeyCount> g_functionKeyMacros;
extern std::array<uint32_t, kDefineSlots> g_defineTable;
// Set when the memo file could neither be opened nor created. Written by
// the memo file's opening.
extern uint16_t g_memoUnavailable;

// The text of a pool handle stored by this module ("" for 0).
std::string EngPoolText(uint32_t handle);
// Stores a text (cut at 1023 characters) with its NUL; 0 when the pool is full.
uint32_t EngStorePoolText(const std::string& text);

struct HistoryFileImage {
    HistoryRingWords words;
    std::array<uint8_t, kHistoryRingBytes> ring{};
    std::array<std::string, kFunctionKeyCount> keys;
    std::array<std::string, kDefineSlots> defines;
};

std::vector<uint8_t> EncodeHistoryFile(const HistoryFileImage& image);

enum class HistoryDecode { kOk, kTooShort, kDamaged };
// kTooShort: fewer than 1400 bytes (the file is to be deleted). kDamaged: the
// ring part was short or a string ran past the data; image then holds no
// history and no function keys. Ring words are checked by the ring itself.
HistoryDecode DecodeHistoryFile(std::span<const uint8_t> bytes, HistoryFileImage& image);

// At exit and before a reset of the symbol database.
void EngSaveHistoryFile();
// At start (also makes sure the memo file exists) and after a reset.
void EngLoadHistoryFile();
// Reads the history file back into the pool (the part of the load a reset repeats).
void EngReadHistoryFile();
