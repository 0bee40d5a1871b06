// Source files: finding them (module directory, the name as given, then the
// search path of -SD or VDSRC), an 8-slot cache of where each was found or
// that it was not, a 4 KB line reader with a file offset for every 20th line,
// line delivery in four output modes and a ring of the last 155 lines shown.
// Engine names use '\' and drive letters; on this host '\' is '/', drive
// letters are dropped and a path component that does not exist as written is
// looked up without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t kSrcPathBytes = 256;
inline constexpr std::size_t kSrcLineChars = 1023;
inline constexpr uint16_t kSrcUnknownEnd = 0x7FFF;

// Output modes of SrcShowLine.
enum SrcOutputMode : uint16_t {
    kSrcPrint = 0,        // print with a header, not cached (listings)
    kSrcPrintCached = 1,  // print with a header and keep in the line cache
    kSrcFetch = 2,        // into g_srcLine; a missing file gives up at once
    kSrcFetchEmpty = 3,   // into g_srcLine; a missing file gives empty lines
};
// Written by the code view and listing routines of execution/ around each source read.
extern uint16_t g_srcOutputMode;
// Printing modes print a line from this column on (the code pane's horizontal scroll).
// Written by the code view (DrawSourceRow, DrawDisassemblyRow) and the U command.
extern uint16_t g_srcPrintColumn;

// The line fetched by modes 2 and 3 (NUL-terminated, at most 1023 characters).
// Written by the source reader (SrcShowLine) in fetch modes, and by DisassemblyRowText.
extern char g_srcLine[kSrcLineChars + 1];

// The display file: its name, lines read, its end line when known.
struct SrcDisplayFile {
    char name[kSrcPathBytes] = {};
    int fd = -1;
    uint32_t lineCount = 0;  // lines consumed
    uint16_t endLine = kSrcUnknownEnd;
    uint32_t indexLimit = 0;  // 20 × the module's group count
    bool missing = false;
    uint32_t requestedPlusOne = 0;  // the line last asked for + 1, for the code view
    bool endSeen = false;           // the reader met the end of the file
};
// Written by the source reader of symbols/source_reader.cpp and by ConDrawSource.
extern SrcDisplayFile g_srcDisplay;

// The 20-line offset index of a file: slot k holds the offset of line 20·(k+1).
// The module records own it; files without a module have none.
struct SrcLineIndex {
    uint32_t* offsets = nullptr;
    uint32_t groups = 0;
};
// The index of the module whose name is the file's (none without a module).
SrcLineIndex SrcModuleLineIndex(const char* file);
// The lookup SrcShowLine uses: SrcModuleLineIndex unless a test puts its own.
extern SrcLineIndex (*g_srcFindIndex)(const char* file);

// The environment variable (name compared without regard to case), leading
// blanks and control characters skipped, in code page 932 (valid until the next call); for
// "VDSRC" the -SD path when one is configured.
const char* SrcGetEnv(const char* name);
void SrcBeginSearchPath(const char* variable);
// The next directory with its trailing separator, or null (and an empty buffer) at the end.
const char* SrcNextSearchDir(char* buffer);

// The module directory of the loaded program ("" for none).
void SrcSetModuleDirectory(const char* directory);

int SrcOpenFile(const char* name);
void SrcCloseFiles();

// Delivers line n of file in the current output mode: 1 when delivered, 0 at
// the end of the file or for a missing file in mode 2.
int SrcShowLine(const char* file, uint32_t n);
// The cached text of line n (NUL-terminated, its length set), or null.
const char* SrcCachedLine(uint32_t n, uint16_t& length);
// Forgets the line cache, the display file and where files were found or
// not (a load, a reset).
void SrcResetCache();
void SrcForgetFoundFiles();

// Source positions: "file:line", a bare line of the code view's current
// file, a public name (its line, or the line declaring it), "name+n"/"name-n".
// 0 with the file in g_srcPositionFile and the line set, the cursor behind the
// text read; 1 for a bad position.
int SrcParsePosition(const char*& cursor, uint32_t& line);
// Written by SrcParsePosition.
extern char g_srcPositionFile[kSrcPathBytes];
// The code view's current file, for bare line numbers.
// Written by ConDrawSource (execution/) for the file the code view shows.
extern char g_srcCurrentFile[kSrcPathBytes];
// Puts the working directory in front of a relative name that does not start
// with '.': 1 when it did.
int SrcApplyWorkDir(char* name, std::size_t capacity);
// Keeps the absolute form of a directory as the working directory.
void SrcSetWorkDir(const char* directory);
// The working directory (empty when there is none), and the setter that
// keeps a directory as it is written; false, nothing changed, when it does
// not fit.
const char* SrcWorkDir();
bool SrcKeepWorkDir(std::string_view directory);

// Opens a file by its engine name, mapped to this host; -1 when it cannot be read.
int SrcHostOpen(const char* name);
