// WHILE{, FOR{, DO{ ... }WHILE and REPEAT{.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/command_loop.h"
#include "engine/error_words.h"
#include "engine/line_buffer.h"
#include "engine/macro_define.h"
#include "engine/macro_run.h"
#include "engine/macro_statements.h"
#include "engine/macro_store.h"

namespace {

// The statement's arguments, copied before the block's lines replace the split line.
struct StatementArgs {
    // The pointers in arg lead into text, so a copied object would still refer to the original's
    // buffer.
    LineBuffer text{};
    std::array<const char*, kMaxArguments> arg{};
    std::size_t count = 0;

    StatementArgs() {
        std::size_t used = 0;
        for (std::size_t i = 0; i < g_arguments.count && g_arguments.arg[i] != nullptr; ++i) {
            const char* source = g_arguments.arg[i];
            while (i == 0 && (*source == ' ' || *source == '\t')) ++source;
            const std::size_t length = std::strlen(source);
            // An argument that no longer fits ends the copy; it and those after it are left out of
            // count.
            if (used + length + 1 > text.size()) break;
            std::memcpy(text.data() + used, source, length + 1);
            arg[count++] = text.data() + used;
            used += length + 1;
        }
    }
    const char* Text(std::size_t i) const { return i < count ? arg[i] : ""; }
};

// A loop's block, stored above the used text for as long as the loop runs.
class StoredBlock {
public:
    StoredBlock() : savedFree_(g_macroStore.free) {
        body_ = g_macroStore.free;
        g_macroStore.free = MacReadBlock(body_, &closing_);
    }
    ~StoredBlock() { g_macroStore.free = savedFree_; }
    StoredBlock(const StoredBlock&) = delete;
    StoredBlock& operator=(const StoredBlock&) = delete;

    const char* Body() const { return body_; }
    const char* Closing() const { return closing_.data(); }

private:
    char* savedFree_;
    char* body_ = nullptr;
    LineBuffer closing_{};
};

// The enclosing frame's arguments (a loop inside a macro), else none.
std::array<const char*, kMacroArguments> InheritedArgs() {
    return g_macroFrame != nullptr ? g_macroFrame->args : std::array<const char*, kMacroArguments>{};
}

// A command line given as a loop argument may be wrapped in '[' ... ']'.
void RunBracketed(const char* text) {
    LineBuffer line{};
    std::size_t length = std::strlen(text);
    if (length >= 2 && text[0] == '[' && text[length - 1] == ']') {
        ++text;
        length -= 2;
    }
    std::memcpy(line.data(), text, std::min(length, line.size() - 1));
    MacRunCommandLine(line.data());
}

bool Blank(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return *text == 0;
}

// An escape abort stays set, so enclosing loops end too. Other abort values are cleared here and
// end just this loop.
void EndLoop() {
    if (g_macroAbort != kAbortEscape) g_macroAbort = kAbortNone;
}

}  // namespace

// FOR takes a start command, a condition and a step command; WHILE takes the condition alone. A
// condition yielding 1, 1, 0 runs the body twice, and the step after each pass. Bad arguments are
// rejected before the block is read.
void MacWhileFor(int isFor) {
    const StatementArgs args;
    const char* cond = isFor ? args.Text(1) : args.Text(0);
    if ((isFor ? args.count > 3 : args.count != 1) || Blank(cond)) {
        g_engineError = 1;
        return;
    }
    const StoredBlock block;
    if (isFor && !Blank(args.Text(0))) RunBracketed(args.Text(0));
    for (;;) {
        bool ok = true;
        // The abort test comes first, so a stop raised by the start or step command prevents
        // another evaluation. A condition that fails to evaluate ends the loop like a zero.
        if (g_macroAbort != kAbortNone || MacEvaluate(cond, ok) == 0 || !ok) break;
        MacRunFrame(block.Body(), InheritedArgs());
        // An error left by the body's last statement must not carry over into the step or the next
        // pass.
        g_engineError = 0;
        if (g_macroAbort != kAbortNone) break;
        if (isFor && !Blank(args.Text(2))) RunBracketed(args.Text(2));
    }
    EndLoop();
}

void MacDoWhile() {
    const StatementArgs args;
    if (args.count > 1 || !Blank(args.Text(0))) {
        g_engineError = 1;
        return;
    }
    const StoredBlock block;
    // The closing line is "}WHILE cond", a single argument (the block reader
    // leaves it split).
    const char* closing = block.Closing();
    while (*closing == ' ' || *closing == '\t') ++closing;
    // The argument count here belongs to the closing line, not to DO{, whose own arguments were
    // copied into args earlier.
    if (!MacBeginsWith(closing, "}WHILE") || g_arguments.count != 1) {
        g_engineError = 1;
        return;
    }
    LineBuffer cond{};
    // Skips the six characters of "}WHILE". The zeroed buffer and the size limit keep the copy
    // terminated.
    std::strncpy(cond.data(), closing + 6, cond.size() - 1);
    if (Blank(cond.data())) {
        g_engineError = 1;
        return;
    }
    for (;;) {
        MacRunFrame(block.Body(), InheritedArgs());
        g_engineError = 0;
        bool ok = true;
        // Tested after the body, so the block runs at least once; a condition yielding 1, then 0
        // gives two passes.
        if (g_macroAbort != kAbortNone || MacEvaluate(cond.data(), ok) == 0 || !ok) break;
    }
    EndLoop();
}

void MacRepeat() {
    const StatementArgs args;
    if (args.count == 0 || (args.count == 1 && Blank(args.Text(0)))) {
        g_engineError = 1;
        return;
    }
    const StoredBlock block;
    std::array<const char*, kMacroArguments> frameArgs{};
    // Slots from 1 up stay fixed while slot 0 changes with each pass: arguments a, b, c give the
    // frames (a, b, c), (b, b, c) and (c, b, c). Arguments beyond the frame's size still get their
    // own pass.
    for (std::size_t i = 1; i < kMacroArguments && i < args.count; ++i) frameArgs[i] = args.arg[i];
    for (std::size_t i = 0; i < args.count && g_macroAbort == kAbortNone; ++i) {
        frameArgs[0] = args.arg[i];
        MacRunFrame(block.Body(), frameArgs);
        g_engineError = 0;
    }
    EndLoop();
}
