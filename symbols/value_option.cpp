#include "symbols/value_option.h"

#include <cstring>

#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/messages.h"
#include "engine/scanners.h"
#include "platform/fresh_words.h"
#include "symbols/public_symbols.h"

std::uint16_t g_displayOptions = kDisplayOptionsAtStart;

namespace {

const bool kFreshAdded = AddFreshWords([] { g_displayOptions = kDisplayOptionsAtStart; });

bool IsKeyword(const char* text, std::size_t length, const char* keyword) {
    if (std::strlen(keyword) != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (EngUpper(text[i]) != keyword[i]) return false;
    }
    return true;
}

}  // namespace

void EngCmdOption() {
    ConSkipBlanks();
    if (*g_commandCursor == '\0') {
        EngReportError(kMsgDataError);
        return;
    }
    // The command line's first value is option 4, the name-case option;
    // options 1 to 3 keep their values, and parsing stops before options 5
    // and 6, which only the option dialog sets.
    const char* at = g_commandCursor;
    const char* end = at;
    while (*end != '\0' && *end != ',') ++end;
    std::size_t length = static_cast<std::size_t>(end - at);
    while (length > 0 && (at[length - 1] == ' ' || at[length - 1] == '\t')) --length;
    if (length == 0) return;  // an empty position leaves the option as it is
    if (IsKeyword(at, length, "ON")) {
        g_symExactNames = 1;
    } else if (IsKeyword(at, length, "OFF")) {
        g_symExactNames = 0;
    } else {
        EngReportError(kMsgDataError);
    }
}
