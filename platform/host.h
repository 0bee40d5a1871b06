// Host services the engine reaches the operating system through: memory
// blocks, files, time, the current directory, the environment, the beep and
// message boxes. Texts handed in and out are code page 932 bytes; file names
// are converted to the host's UTF-8 here. Services return -1 on failure
// unless stated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Memory blocks; on failure the box "WINDOWS ERROR Memory full" and null.
void* HostAlloc(std::size_t bytes);
void HostFree(void* block);

// Every host file the debugger opens goes through here: the path (code page
// 932) becomes the host's UTF-8 name, and a file opened for writing or
// created is never reached through a symbolic link; new files get mode 0666
// less the umask. `flags` are open(2)'s; returns the descriptor or -1.
int HostOpenWithFlags(const char* path, int flags);
// Open modes of HostOpenFile.
enum HostOpenMode : int { kOpenRead = 0, kOpenWrite = 1, kOpenReadWrite = 2 };
int HostOpenFile(const char* path, int mode);
// Opens a regular file for reading; a FIFO, a device or a directory is never
// opened (nor waited for) and gives -1.
int HostOpenRegularFile(const char* path);
// Creates or truncates a file for reading and writing.
int HostCreateFile(const char* path);
// Replaces the file's contents as a whole: a temporary file beside it is
// written and renamed over it, so that a failure (a full disk, a kill)
// leaves the old contents. 0, or -1 when the file could not be written.
int HostReplaceFile(const char* path, const void* bytes, std::size_t n);
int HostCloseFile(int handle);
int HostDeleteFile(const char* path);
int32_t HostReadFile(int handle, void* buffer, std::size_t n);
// Writes all n bytes; returns the count written.
int32_t HostWriteFile(int handle, const void* buffer, std::size_t n);
// origin 0 start, 1 current, 2 end; returns the new position.
int32_t HostSeekFile(int handle, int32_t offset, int origin);

void HostSleep(uint32_t ms);
uint32_t HostGetTickCount();
// Milliseconds since local midnight.
uint32_t HostGetTimeOfDayMs();
int HostSetCurrentDir(const char* path);
// Fills a 256-byte buffer; returns 0.
int HostGetCurrentDir(char* buffer256);
// Value of an environment variable in code page 932; empty when unset.
std::string HostGetEnvironment(const char* name);

// Message boxes and the beep belong to the face (terminal or desktop), which
// installs them. Answers: 1 OK/Yes, 2 Cancel/No.
enum HostBoxStyle : unsigned {
    kBoxOk = 0,
    kBoxOkCancel = 1,  // Cancel the default
    kBoxYesNo = 2,
    kBoxIconExclamation = 0x10,
    kBoxIconInformation = 0x20,
};
inline constexpr int kBoxAnswerOk = 1;
inline constexpr int kBoxAnswerCancel = 2;
using HostMessageBoxHook = std::function<int(const std::string& caption, const std::string& text, unsigned style)>;
void HostSetMessageBox(HostMessageBoxHook hook);
// Shows a box (caption and text in code page 932) and returns the answer;
// without a face installed, writes it to standard error and answers OK.
int HostMessageBox(const char* caption, const char* text, unsigned style);
void HostSetBeep(std::function<void()> beep);
void HostBeep();
