/*
 * Splits the stored source at carriage returns and hands each line to ProcessLine, which copies
 * it, blanks it or treats it as a directive, depending on the innermost conditional level. All
 * routines share one global state: IoPpOpen resets it and copies the source in, IoPpPredefine may
 * then add symbols, and IoPpProcess runs once over that copy and drops it. An error does not stop
 * the run. Only the first failing line's number is kept, and that line still yields one output
 * line, so output and source line numbers stay equal.
 */
#include "ioview/core/io_preprocessor.h"

#include <vector>

#include "ioview/core/io_pp_expression.h"

namespace {

struct Symbol {
    std::string name;
    std::uint32_t value = 0;
};

// One open conditional. A level that is taken has had its branch chosen, so a later elif or else
// cannot become active. The defaults describe the base level, the text outside every conditional.
struct Level {
    bool active = true;
    bool taken = false;
};

struct Preprocessor {
    std::string source;
    std::string output;
    std::vector<Symbol> symbols;
    // Each stored name counts its length plus one towards kIoPpNameBytes.
    std::size_t nameBytes = 0;
    std::vector<Level> levels;
    // Levels opened past the nesting limit: inactive, closed before the real ones.
    std::size_t overflow = 0;
    std::uint32_t errorLine = 0;
    std::uint32_t line = 0;
};
// Written by the preprocessor's routines of this file, from IoPpOpen to IoPpProcess.
Preprocessor g_pp;

// Blank bytes: everything outside 0x21 to 0x7F except NUL (so code page 932
// bytes are blanks where directives are recognised).
bool IsBlank(char c) {
    // Plain char may be signed, so without the cast a byte above 0x7F could compare as negative.
    const auto b = static_cast<unsigned char>(c);
    return b != 0 && (b < 0x21 || b > 0x7F);
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

// The text up to "/*", "//" or its end.
std::string_view BeforeComment(std::string_view text) {
    const std::size_t block = text.find("/*");
    const std::size_t line = text.find("//");
    // A marker that is not found gives npos, the largest value, so the minimum picks the earlier
    // marker, or the whole text when there is none.
    return text.substr(0, std::min(block, line));
}

std::uint32_t Lookup(std::string_view name) {
    // The search runs from the newest entry backwards, so a later define of the same name hides
    // the earlier one without removing it.
    for (auto it = g_pp.symbols.rbegin(); it != g_pp.symbols.rend(); ++it)
        if (it->name == name) return it->value;
    return 0;
}

bool Defined(std::string_view name) {
    for (const Symbol& symbol : g_pp.symbols)
        if (symbol.name == name) return true;
    return false;
}

IoPpValue Evaluate(std::string_view text) { return IoPpEvaluate(BeforeComment(text), Lookup); }

void NoteError() {
    if (g_pp.errorLine == 0) g_pp.errorLine = g_pp.line;
}

bool AddSymbol(std::string_view name, std::uint32_t value) {
    // A repeated name takes a new entry too, so redefinitions also use up the 100 symbols and the
    // name bytes.
    if (g_pp.symbols.size() + 1 > kIoPpMaxSymbols || g_pp.nameBytes + name.size() + 1 > kIoPpNameBytes) return false;
    g_pp.symbols.push_back({std::string(name), value});
    g_pp.nameBytes += name.size() + 1;
    return true;
}

// Blank bytes first; the name runs to the next blank byte; the value is the
// rest up to a comment (0 when empty). An expression error is not reported.
bool Define(std::string_view text) {
    std::size_t at = SkipBlanks(text, 0);
    const std::size_t first = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    const std::string_view name = text.substr(first, at - first);
    // A define without a name adds nothing and still counts as a success.
    if (name.empty()) return true;
    // With "WIDTH 8 * 2 // bytes" the name is "WIDTH" and the rest evaluates to 16.
    const std::string_view rest = text.substr(SkipBlanks(text, at));
    return AddSymbol(name, Evaluate(rest).value);
}

void Write(std::string_view text) {
    g_pp.output.append(text);
    g_pp.output.append("\r\n");
}

void WriteComment(std::string_view line) {
    g_pp.output.append("// ");
    Write(line);
}

// Needs at least the base level in the vector, which IoPpProcess puts there and Close never
// removes.
bool Active() { return g_pp.overflow == 0 && g_pp.levels.back().active; }

// Looking one level down is enough, because a level opened in an inactive region can never become
// active itself. The base level has nothing around it and gives false.
bool EnclosingActive() { return g_pp.levels.size() >= 2 && g_pp.levels[g_pp.levels.size() - 2].active; }

// A level opened in an inactive region is taken: it never becomes active.
void Open(bool active, bool taken) {
    // The size includes the base level: with 98 conditionals open it is 99, so the 99th nested one
    // is only counted in overflow.
    if (g_pp.levels.size() > kIoPpMaxNesting) {
        ++g_pp.overflow;
        NoteError();
        return;
    }
    g_pp.levels.push_back({active, taken});
}

void Close() {
    // Overflow levels are the innermost ones, so an endif closes them first. An endif without its
    // if leaves the base level in place.
    if (g_pp.overflow > 0) {
        --g_pp.overflow;
    } else if (g_pp.levels.size() > 1) {
        g_pp.levels.pop_back();
    }
}

enum Word { kNotDirective, kIf, kIfdef, kIfndef, kElif, kElse, kEndif, kDefine };

Word WordOf(std::string_view word) {
    if (word == "if") return kIf;
    if (word == "ifdef") return kIfdef;
    if (word == "ifndef") return kIfndef;
    if (word == "elif") return kElif;
    if (word == "else") return kElse;
    if (word == "endif") return kEndif;
    if (word == "define") return kDefine;
    return kNotDirective;
}

// The name operand of ifdef and ifndef.
std::string_view NameOperand(std::string_view operand) {
    std::size_t end = 0;
    while (end < operand.size() && !IsBlank(operand[end])) ++end;
    return BeforeComment(operand.substr(0, end));
}

void ActiveDirective(Word word, std::string_view operand, std::string_view line) {
    // Open may move the vector's storage and Close may remove this element, so the reference must
    // not be used after either call.
    Level& level = g_pp.levels.back();
    bool failed = false;
    switch (word) {
        case kIf: {
            const IoPpValue v = Evaluate(operand);
            failed = v.error;
            // An expression error leaves the level not taken, so a later elif or else can still be
            // chosen.
            const bool taken = !failed && v.value != 0;
            Open(taken, taken);
            break;
        }
        case kIfdef:
        case kIfndef: {
            // For ifndef the right-hand comparison is false, so the branch is taken when the name
            // is not defined.
            const bool taken = Defined(NameOperand(operand)) == (word == kIfdef);
            Open(taken, taken);
            break;
        }
        case kElif:
            // The branch before this elif was active, so the value is ignored and the expression
            // is evaluated only to find errors.
            failed = Evaluate(operand).error;
            level.active = false;
            level.taken = true;
            break;
        case kElse: level.active = false; break;
        case kEndif: Close(); break;
        case kDefine:
            if (!Define(operand)) NoteError();
            break;
        case kNotDirective: break;
    }
    // A failed directive is copied unchanged instead of being turned into a comment line.
    if (failed) {
        NoteError();
        Write(line);
    } else {
        WriteComment(line);
    }
}

void InactiveDirective(Word word, std::string_view operand, std::string_view line) {
    Level& level = g_pp.levels.back();
    // While overflow levels are open, an elif or else belongs to one of them and must not touch
    // the innermost real level.
    const bool mayTake = g_pp.overflow == 0 && !level.taken && EnclosingActive();
    switch (word) {
        case kIf:
        case kIfdef:
        case kIfndef: Open(false, true); break;
        case kElif:
            if (mayTake) {
                const IoPpValue v = Evaluate(operand);
                if (v.error) {
                    NoteError();
                    Write(line);
                    // The line is already written, and a second write below would shift all later
                    // line numbers. The level stays untaken, so the next elif or else may still be
                    // chosen.
                    return;
                }
                level.active = level.taken = v.value != 0;
            }
            break;
        case kElse:
            if (mayTake) level.active = level.taken = true;
            break;
        case kEndif: Close(); break;
        case kDefine:
        case kNotDirective: break;
    }
    // Tested after the switch, so a directive that switches the text back on becomes a comment,
    // while one inside a skipped region becomes an empty line. If A is 0, the lines "#if A", "x",
    // "#else", "y", "#endif" come out as "// #if A", "", "// #else", "y", "// #endif".
    if (Active()) {
        WriteComment(line);
    } else {
        Write({});
    }
}

void ProcessLine(std::string_view line) {
    ++g_pp.line;
    // A line of 1023 bytes is still taken. A longer one is blanked before directives are looked
    // for, so it neither opens nor closes a level.
    if (line.size() > kIoPpMaxLine) {
        NoteError();
        Write({});
        return;
    }
    const std::size_t first = SkipBlanks(line, 0);
    if (first < line.size() && line[first] == '#') {
        std::size_t at = SkipBlanks(line, first + 1);
        const std::size_t wordStart = at;
        while (at < line.size() && !IsBlank(line[at])) ++at;
        const Word word = WordOf(line.substr(wordStart, at - wordStart));
        if (word != kNotDirective) {
            // Drops the one blank behind the word. When the word ends the line there is nothing to
            // skip, and substr past the end would throw.
            const std::string_view operand = at < line.size() ? line.substr(at + 1) : std::string_view{};
            if (Active()) {
                ActiveDirective(word, operand, line);
            } else {
                InactiveDirective(word, operand, line);
            }
            return;
        }
    }
    if (!Active()) {
        Write({});
    } else if (first + 1 < line.size() && line[first] == '@' && line[first + 1] == '#') {
        // "@#" lets an active text line begin with "#": the "@" is dropped and the blanks before
        // it stay, so "  @#if" comes out as "  #if".
        g_pp.output.append(line.substr(0, first));
        Write(line.substr(first + 1));
    } else {
        Write(line);
    }
}

}  // namespace

void IoPpOpen(std::string_view source) {
    g_pp = Preprocessor{};
    g_pp.source.assign(source);
}

// Must follow IoPpOpen, which empties the symbol table; IoPpProcess leaves the table alone, so
// these symbols hold from the first line.
bool IoPpPredefine(std::string_view text) { return Define(text); }

void IoPpProcess() {
    g_pp.output.clear();
    g_pp.levels.assign(1, Level{});
    g_pp.overflow = 0;
    g_pp.errorLine = 0;
    g_pp.line = 0;
    // A CR ends a line, line feeds are dropped wherever they stand, a Ctrl-Z
    // ends the source; a last line without its end counts.
    std::string line;
    bool pending = false;
    for (const char c : g_pp.source) {
        if (c == '\x1A') break;
        if (c == '\n') continue;
        if (c == '\r') {
            ProcessLine(line);
            line.clear();
            pending = false;
            continue;
        }
        line.push_back(c);
        pending = true;
    }
    // A source that ends in a carriage return has nothing pending here and gets no extra line.
    if (pending) ProcessLine(line);
    g_pp.source.clear();
}

// Refers to the global state's own string, so views into it must not be used after the next
// IoPpOpen, IoPpProcess or IoPpClose.
const std::string& IoPpOutput() { return g_pp.output; }

std::uint32_t IoPpErrorLine() { return g_pp.errorLine; }

void IoPpClose() { g_pp = Preprocessor{}; }
