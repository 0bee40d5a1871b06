// C expressions typed by the user, over a small program's symbols and a fake
// target: any text must evaluate (with assignment allowed) and print without
// reading outside its buffers, hanging or recursing without bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/error_words.h"
#include "symbols/expr.h"
#include "symbols/type_ops.h"
#include "symbols/value_list.h"
#include "symbols/value_print.h"
#include "tests/eval/synthetic_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool loaded = (synthetic::LoadSyntheticProgram(), true);
    (void)loaded;
    synthetic::FillMemory();
    // A command line holds at most 1023 characters.
    const std::string text(reinterpret_cast<const char*>(data), size < 1023 ? size : 1023);
    g_engineError = 0;
    TypedValue result;
    const std::int16_t error = ExprEvaluate(result, synthetic::kPc, text.c_str(), true);
    g_engineError = 0;
    if (error == 0) {
        synthetic::Captured([&] {
            ValTypeText(result);
            g_valExpansion = ValueExpansion{};
            ValPrintTyped(result, kValLongForm);
            ValPrintTyped(result, kValShortForm);
        });
    }
    for (const char* name : {"node1", "s_count", "x"}) ValMatchWildcard(text, name);
    return 0;
}
