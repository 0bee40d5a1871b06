// The host files that a program on the board opens through the system-call
// hook. The program sees only slot numbers 0 to 15 of this table, never a host
// descriptor; every call checks the slot, so a forged or stale handle gets -1.
// Results follow the hook's convention: a handle, a count or a position, or -1.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int kSyscFileSlots = 16;
// The largest piece a read or write moves at once (the transfer buffer).
inline constexpr uint32_t kSyscTransferBytes = 4096;

// Open flags of the hook's open call (word 1 of its parameter block).
inline constexpr uint32_t kSyscOpenAccessMask = 0x3;  // 0 read only, else read and write
inline constexpr uint32_t kSyscOpenAppend = 0x8;
inline constexpr uint32_t kSyscOpenCreate = 0x100;
inline constexpr uint32_t kSyscOpenTruncate = 0x200;
inline constexpr uint32_t kSyscOpenExclusive = 0x400;

// Handle value of the close call that closes every open file.
inline constexpr uint32_t kSyscCloseAllHandle = 0xFFFFFFFF;

// The name is a host path; '\' separators are taken as '/'. The mode word's
// sharing bit has no meaning on this host and is ignored.
int32_t SyscCreateFile(const char* name, uint32_t mode);
int32_t SyscOpenFile(const char* name, uint32_t flags, uint32_t mode);
// 1 on success, 0 for a handle that names no open file; kSyscCloseAllHandle
// closes everything and gives 0.
int32_t SyscCloseFile(uint32_t handle);
// One piece of at most kSyscTransferBytes: the bytes moved, 0 at the end of
// the file, -1 on an error or a handle that names no open file.
int32_t SyscReadPiece(uint32_t handle, std::span<uint8_t> piece);
int32_t SyscWritePiece(uint32_t handle, std::span<const uint8_t> piece);
// Origin 0 start, 1 current position, 2 end; the new position or -1.
int32_t SyscSeekFile(uint32_t handle, int32_t offset, uint32_t origin);
// True when the handle names an open file.
bool SyscHandleOpen(uint32_t handle);

// Closes every open host file and frees all slots (every target initialisation).
void SyscCloseAll();
int SyscOpenFileCount();
