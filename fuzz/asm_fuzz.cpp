// Lines typed for the line assembler (the A command): any text of a command
// line's length must assemble or be refused without reading outside it, and
// every line accepted must give halfwords that disassemble, as the listing
// shows them, without reading outside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/assembler.h"
#include "codec/codec.h"
#include "codec/codec_hooks.h"

namespace {

// The assembled instruction as target memory: all ones beyond it.
uint16_t g_halves[4] = {};
uint16_t g_count = 0;
constexpr uint32_t kAt = 0x03E00100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Operand values are plain decimal or hexadecimal numbers here, as the
    // evaluator would read them without symbols.
    g_disHooks.evalNumber = [](const char* text, int32_t& value) {
        char* end = nullptr;
        value = static_cast<int32_t>(std::strtol(text, &end, 0));
        return end != text && *end == 0;
    };
    const std::string text(reinterpret_cast<const char*>(data), size < 1023 ? size : 1023);
    g_disInstruction = DisInstruction{};
    g_disInstruction.address = kAt;
    if (AsmAssembleLine(text.c_str()) == 0) {
        g_count = g_disInstruction.halfwords();
        if (g_count > 4) std::abort();
        for (uint16_t i = 0; i < g_count; ++i) g_halves[i] = g_disInstruction.half[i];
        g_disHooks.readHalf = [](uint32_t a) -> uint16_t {
            const uint32_t i = (a - kAt) / 2;
            return a >= kAt && i < g_count ? g_halves[i] : 0xFFFF;
        };
        char line[kDisTextBytes];
        DisInstructionText(kAt, line);
        g_disHooks.readHalf = nullptr;
    }
    return 0;
}
