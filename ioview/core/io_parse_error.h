// The register database's error state: the first error of a load stays until
// the next load, and while it is set the scanner reads nothing and every
// parse ends at once.
#pragma once

#include <cstdint>

enum IoErrorCode : std::uint16_t {
    kIoErrNone = 0,
    kIoErrNoFile = 1,    // the definition file cannot be opened
    kIoErrInternal = 2,  // details of a line without an entry or of a group; a store full
    kIoErrSyntax = 3,    // a token the grammar does not allow
    kIoErrTooLong = 4,   // a string, bracket text or title clause too long
    kIoErrMissing = 5,   // an expected character is missing (the error character)
    kIoErrNoItems = 61,  // the file holds no item
};

// The error character of a block comment without its end: shown as "*/",
// as a double-byte character is.
inline constexpr std::uint16_t kIoCommentEnd = '*' << 8 | '/';

// The text of error n is string-table entry 1382 + n.
inline constexpr std::uint16_t kIoErrorStringBase = 1382;

// Records an error unless one is recorded; its line is the current token's
// while a pass or a detail parse runs, else 0.
void IoDbSetError(std::uint16_t code, std::uint16_t character);
// The same with the line given (0 for none).
void IoDbSetErrorAt(std::uint16_t code, std::uint16_t character, std::uint32_t line);
std::uint16_t IoDbError(std::uint16_t& character, std::uint32_t& line);
bool IoDbHasError();
void IoDbClearError();
void IoDbSetLineReporting(bool on);
