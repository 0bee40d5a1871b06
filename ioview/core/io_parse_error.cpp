/*
 * Holds one shared error record in which the first report wins: later ones are dropped until
 * IoDbClearError empties it. A code of 0 means no error.
 */
#include "ioview/core/io_parse_error.h"

#include "ioview/core/io_scanner.h"

namespace {

struct ErrorState {
    std::uint16_t code = 0;
    std::uint16_t character = 0;
    std::uint32_t line = 0;
    bool reportLines = false;
};
// Written by IoDbSetErrorAt and IoDbClearError.
ErrorState g_error;

}  // namespace

void IoDbSetError(std::uint16_t code, std::uint16_t character) {
    IoDbSetErrorAt(code, character, g_error.reportLines ? IoScanToken().line : 0);
}

void IoDbSetErrorAt(std::uint16_t code, std::uint16_t character, std::uint32_t line) {
    // Follow-up errors, such as a missing character reported after a syntax error, must not
    // replace the cause.
    if (g_error.code != 0) return;
    g_error.code = code;
    g_error.character = character;
    g_error.line = line;
}

std::uint16_t IoDbError(std::uint16_t& character, std::uint32_t& line) {
    character = g_error.character;
    line = g_error.line;
    return g_error.code;
}

bool IoDbHasError() { return g_error.code != 0; }

void IoDbClearError() {
    // reportLines stays as it is, because the parser switches it around its own runs.
    g_error.code = 0;
    g_error.character = 0;
    g_error.line = 0;
}

void IoDbSetLineReporting(bool on) { g_error.reportLines = on; }
