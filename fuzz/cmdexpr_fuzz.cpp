// Expressions in command mode, as command operands are read (N 1+2, D main,
// BP .calls.c:18): over a small program's symbols and a fake target, in the
// radixes a user sets, any text must evaluate without reading past its end,
// and the cursor must stop inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/error_words.h"
#include "engine/number_words.h"
#include "symbols/expr.h"
#include "tests/eval/synthetic_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool loaded = (synthetic::LoadSyntheticProgram(), true);
    (void)loaded;
    synthetic::FillMemory();
    // A command line holds at most 1023 characters; the text is its own
    // allocation, so that a read past its NUL is seen.
    const std::string text(reinterpret_cast<const char*>(data), size < 1023 ? size : 1023);
    const std::size_t length = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
    for (const uint16_t radix : {uint16_t{16}, uint16_t{10}}) {
        g_numberRadix = radix;
        g_engineError = 0;
        const char* cursor = text.c_str();
        ExprEvalNumber(cursor);
        if (cursor < text.c_str() || cursor > text.c_str() + length) std::abort();
    }
    g_numberRadix = 16;
    g_engineError = 0;
    return 0;
}
