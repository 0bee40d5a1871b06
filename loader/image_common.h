// What `RD` and `WR` share: the file-name argument, the console percentage
// and the cancel flag, the messages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kImgNameSize = 256;

// The file-name argument up to ',' or the end of the line, as typed (a code
// page 932 pair is never split), at most 255 bytes. Answers false when the
// name is empty or too long; the cursor stands behind the name.
bool ImgParseFileName(std::array<char, kImgNameSize>& name);
// True when the name's extension (behind the last '.') is "S" or "MX",
// compared without regard to case.
bool ImgIsSrecordName(const char* name);

// The console percentage: reset before a read or write; each step prints
// "\r%3d %%" when the percentage grew, yields once, and answers true once Esc
// was pressed.
void ImgProgressReset();
bool ImgProgressStep(uint64_t done, uint64_t total);
// The progress rule: done * 100 / total, never a division by zero and never
// more than 100.
uint32_t ImgPercent(uint64_t done, uint64_t total);

// "\rCancel" and 25 blanks.
void ImgPrintCancel();
void ImgPrintComplete(uint32_t low, uint32_t high);
