// The option fields' readers, as an option dialog or the register command's
// command line hands them a field's text: a keyword, a 64-bit hexadecimal
// number, a masked value of up to 64 bits. Any text must be read without
// passing its end, and the cursor must stop inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/core/option_parse.h"
#include "engine/command_cursor.h"
#include "engine/engine_hooks.h"
#include "engine/error_words.h"
#include "engine/number_words.h"
#include "symbols/expr.h"

namespace {

// Points the command cursor at a copy of the text and checks where each reader leaves it.
template <typename Reader>
void Read(const std::string& text, Reader read) {
    std::string copy = text;
    const char* const start = copy.c_str();
    g_commandCursor = copy.data();
    g_engineError = 0;
    read();
    if (g_commandCursor < start || g_commandCursor > start + copy.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_engineHooks.evalNumber = [](const char*& at) { return ExprEvalNumber(at); };
    // A field holds at most 32 characters, a command line 1023.
    std::string text(reinterpret_cast<const char*>(data), size < 1023 ? size : 1023);
    text = text.substr(0, text.find('\0'));
    for (const uint16_t radix : {uint16_t{16}, uint16_t{10}}) {
        g_numberRadix = radix;
        Read(text, [] { GuiMatchKeyword("P"); });
        Read(text, [] { GuiMatchKeyword("REG"); });
        Read(text, [] {
            uint32_t high = 0, low = 0;
            GuiParseHex64(&high, low);
        });
        Read(text, [] {
            uint32_t value[2] = {}, mask[2] = {};
            GuiParseMasked64(value, mask);
        });
        Read(text, [] {
            uint32_t mask = 0;
            GuiParseMaskedValue(mask);
        });
    }
    g_numberRadix = 16;
    g_engineError = 0;
    return 0;
}
