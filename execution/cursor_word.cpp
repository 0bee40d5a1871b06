/*
 * Cuts a piece out of one line of text by column, without looking up symbols or keeping state
 * between calls. CvExpressionAt grows outwards from the cursor over names, member accesses and
 * subscripts, pairing brackets with Match. CvInstructionField copies one field of a disassembly
 * line and tidies its operands on the way. Both write to the caller's buffer and answer false when
 * there is nothing to take or it does not fit.
 */
#include "execution/cursor_word.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/char_tests.h"

namespace {

// The cast keeps characters above 127 from reaching the test as negative numbers.
bool Ident(char c) { return EngIsIdentChar(static_cast<unsigned char>(c)); }

// The matching bracket of the one at `at`, counting nesting; -1 when none.
long Match(const char* line, std::size_t length, std::size_t at) {
    const char open = line[at];
    const bool forward = open == '(' || open == '[';
    const char close = open == '(' ? ')' : open == ')' ? '(' : open == '[' ? ']' : '[';
    int depth = 0;
    // Only the bracket kind found at `at` is counted: in "f(a[i], (b))" the first '(' reaches
    // depth 2 at the inner one and is matched by the last ')'. The index is signed so that a
    // backward scan can end at -1.
    for (long i = static_cast<long>(at); i >= 0 && i < static_cast<long>(length); i += forward ? 1 : -1) {
        if (line[i] == open) ++depth;
        if (line[i] == close && --depth == 0) return i;
    }
    return -1;
}

// A constant subscript's contents: an optional sign and decimal digits, or a
// sign, "0x" and hexadecimal digits.
bool ConstantSubscript(const char* text, std::size_t n) {
    std::size_t i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const bool hex = i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if (hex) i += 2;
    // A sign or "0x" with no digit behind it is no constant, and neither is an empty subscript.
    if (i == n) return false;
    for (; i < n; ++i) {
        const int c = EngUpper(static_cast<unsigned char>(text[i]));
        if (!EngIsDigit(c) && !(hex && c >= 'A' && c <= 'F')) return false;
    }
    return true;
}

// One byte is kept for the NUL: 7 characters fit a capacity of 8, but 8 do not. On failure `out`
// is left untouched.
bool Copy(const char* from, std::size_t n, char* out, std::size_t capacity) {
    if (n == 0 || n >= capacity) return false;
    std::memcpy(out, from, n);
    out[n] = 0;
    return true;
}

}  // namespace

bool CvExpressionAt(const char* line, std::size_t length, std::size_t column, int mode, char* out,
                    std::size_t capacity) {
    if (column >= length) return false;
    const char c = line[column];
    // On the '[' of "a[3]" mode 1 enters this block and gives "3", while mode 0 passes it by and
    // gives "a[3]" below. A parenthesis is handled here in both modes and keeps its brackets.
    if (!Ident(c) && (mode == 1 || (c != '[' && c != ']'))) {
        if (c != '(' && c != ')' && c != '[' && c != ']') return false;
        const long other = Match(line, length, column);
        if (other < 0) return false;
        const std::size_t from = std::min<std::size_t>(column, static_cast<std::size_t>(other));
        const std::size_t to = std::max<std::size_t>(column, static_cast<std::size_t>(other));
        if (c == '(' || c == ')') return Copy(line + from, to - from + 1, out, capacity);
        return Copy(line + from + 1, to - from - 1, out, capacity);
    }
    std::size_t start = column;
    std::size_t end = column;  // the last character taken
    bool subscript = false;
    if (c == '[' || c == ']') {
        const long other = Match(line, length, column);
        if (other < 0) return false;
        start = std::min<std::size_t>(column, static_cast<std::size_t>(other));
        end = std::max<std::size_t>(column, static_cast<std::size_t>(other));
    }
    int constants = 0;
    // Grows to the left: from the z of "p->x.z" the start moves over the dot, x and the arrow to
    // p.
    while (start > 0) {
        const char p = line[start - 1];
        if (Ident(p) || p == '.') {
            --start;
        } else if (p == '>' && start >= 2 && line[start - 2] == '-') {
            start -= 2;
        } else if (p == '[' && !subscript && c != '[' && c != ']') {
            // On the i of "a[i]" this '[' is crossed once and the right end is moved to the ']'
            // later, giving "a[i]". A second open bracket ends the walk.
            subscript = true;  // the cursor stands inside a subscript
            --start;
        } else if (p == ']') {
            const long open = Match(line, length, start - 1);
            if (open < 0) break;
            const std::size_t o = static_cast<std::size_t>(open);
            // For "a[12].b" with start at 5 and o at 1, the length is 5 - 2 - 1 = 2, the "12". A
            // subscript that is not constant, or a second one to the left, refuses the whole
            // expression instead of cutting it short.
            if (!ConstantSubscript(line + o + 1, start - 2 - o) || ++constants > 1) return false;
            start = o;
        } else {
            break;
        }
    }
    if (c != '[' && c != ']') {
        while (end + 1 < length && Ident(line[end + 1])) ++end;
        if (subscript) {
            while (end + 1 < length && line[end] != ']') ++end;
            if (line[end] != ']') return false;
        }
    }
    return Copy(line + start, end - start + 1, out, capacity);
}

bool CvInstructionField(const char* line, std::size_t column, char* out, std::size_t capacity) {
    const std::size_t length = std::strlen(line);
    if (column >= length || line[column] == '?') return false;
    std::size_t n = 0;
    bool fits = true;
    // One byte stays free for the NUL. A character too many only clears `fits`; the scan goes on,
    // and the result is false at the end.
    auto put = [&](char c) {
        if (n + 1 < capacity)
            out[n++] = c;
        else
            fits = false;
    };
    std::size_t i = column;
    for (; i < length && line[i] != ' ' && line[i] != '\t'; ++i) put(line[i]);
    if (column >= 20) {
        while (i < length && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i < length && line[i] != ';') put(' ');
        while (i < length && line[i] != ';') {
            const uint8_t c = static_cast<uint8_t>(line[i]);
            // The stretch is dropped together with its closing 0xFE. Without one the rest of the
            // line goes, and the extra step past the end does no harm because the loops test i
            // against length before reading.
            if (c == 0xFF) {
                while (i < length && static_cast<uint8_t>(line[i]) != 0xFE) ++i;
                ++i;
            } else if (c == ' ' || c == '\t') {
                // A blank behind an operand starts a symbol name the
                // disassembler added (" name "); elsewhere it is only left out.
                while (i < length && (line[i] == ' ' || line[i] == '\t')) ++i;
                // In the operands "100 main ,lp" the name behind 100 is skipped, leaving "100,lp".
                // In "r1, r2" the blank follows a comma, so r2 is kept.
                const bool behindOperand = n > 0 && out[n - 1] != ',' && out[n - 1] != ' ';
                if (behindOperand && i < length && line[i] != ';' && line[i] != ',')
                    while (i < length && line[i] != ' ' && line[i] != '\t' && line[i] != ',') ++i;
            } else {
                put(line[i++]);
            }
        }
    }
    while (n > 0 && out[n - 1] == ' ') --n;
    // n is always below a capacity of at least 1, which the caller must give. When the field is
    // too long, `out` holds its cut start although the result is false.
    out[n] = 0;
    return fits && n > 0;
}
