/*
 * Turns an evaluated value into text, on the console or in the capture buffer when one is set.
 * ValPrintTyped records the value for a later expansion and starts PrintAt, which picks a printer
 * by the type's kind; the array and struct printers come back to PrintAt through PrintNested, one
 * level deeper for each part. A printer takes a loaded value from the value itself and otherwise
 * reads the storage. All levels share g_valueCut, so once the line is full the enclosing loops
 * stop too. g_valExpansion keeps the first value recorded until a caller resets it, which has to
 * happen before the print that is to be remembered.
 */
#include "symbols/value_print.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/console.h"
#include "engine/console_routing.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/retmain.h"
#include "engine/textscreen.h"
#include "symbols/expr_state.h"
#include "symbols/expr_value.h"
#include "symbols/value_types.h"

// Only ValPrintValue looks at this here; callers of ValPrintTyped pass the form themselves.
std::uint16_t g_valShortForm = 0;
ValueExpansion g_valExpansion;

namespace {

// Width a quoted character is padded to, so the numbers behind it line up: 'a' takes 3 columns and
// gets 2 blanks, while a hexadecimal escape takes 6 and gets none.
constexpr std::size_t kCharColumns = 5;
// Also the size of the stack buffers handed to ReadString, so no read may ask for more. The
// buffers have no room for a NUL beyond it; the length travels separately.
constexpr std::uint32_t kStringLimit = 200;

// True when fewer than room columns are left on the console's output line
// (or in the capture buffer).
bool LineFull(std::size_t room = 1) {
    const ConsoleRouting& r = g_consoleRouting;
    if (r.printBuffer != nullptr) {
        // A capture is bounded by its buffer and by the screen width, whichever is reached first,
        // and holds back one position more than the screen does. With a capacity of 80 and room 1
        // it is full from column 78.
        return r.printColumn + room + 1 >= r.printCapacity || r.printColumn + room + 1 >= g_screenColumns;
    }
    const std::uint16_t width = g_textScreen.columnsInUse != 0 ? g_textScreen.columnsInUse : kScreenColumns;
    return g_textScreen.column + room >= width;
}

// A value cut at the line width ends with this mark, and nothing of it is
// printed after the mark (no member name without its value, no closing brace
// that would make the rest look empty).
constexpr std::string_view kCutMark = "...";
// Columns an item needs besides its name: a short value and the mark.
constexpr std::size_t kItemRoom = 4 + kCutMark.size();
// Written by ValPrintTyped (cleared at each value) and MarkCut.
bool g_valueCut = false;

// The guard keeps the mark single although several nested levels may notice the full line while
// they return.
void MarkCut() {
    if (g_valueCut) return;
    for (const char c : kCutMark) ConPutc(static_cast<unsigned char>(c));
    g_valueCut = true;
}

// True (and the mark printed once) when the value is cut before an item
// that needs `room` columns more than kItemRoom.
bool CutBefore(std::size_t room) {
    // A cut is final for the value: later calls return true without measuring the line again. An
    // array element asks for 1 column, which with kItemRoom makes 8, so on an 80-column line the
    // cut comes from column 72 on.
    if (!g_valueCut && LineFull(room + kItemRoom)) MarkCut();
    return g_valueCut;
}

void PutText(std::string_view text) {
    for (const char c : text) ConPutc(static_cast<unsigned char>(c));
}

// Shift-JIS lead bytes; the gap from 0xA0 to 0xDF holds single-byte characters, which PrintEscaped
// passes through unchanged.
bool IsLeadByte(std::uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// The range includes printable ASCII such as the backslash 0x5C, so a pair has to be recognised
// before its second byte could be escaped on its own.
bool IsTrailByte(std::uint8_t c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// One character as the printer escapes it; returns the columns used.
std::size_t PrintEscaped(std::uint8_t c) {
    static constexpr const char* kControlLetters = "abtnvfr";
    if (c == '\\') {
        ConPuts("\\\\");
        return 2;
    }
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xDF)) {
        ConPutc(c);
        return 1;
    }
    // Codes 7 to 13 index the letters directly: 10 gives index 3, the 'n'.
    if (c >= 7 && c <= 13) {
        ConPutc('\\');
        ConPutc(kControlLetters[c - 7]);
        return 2;
    }
    if (c == 0) {
        ConPuts("\\0");
        return 2;
    }
    // What remains are the other control codes, 0x7F and bytes of a double-byte character that
    // found no partner.
    ConPrintf("\\x%02x", c);
    return 4;
}

// Characters of a string, escaped; a Shift-JIS pair stays whole. False when
// the line ended before the last of them.
bool PrintCharacters(const std::uint8_t* bytes, std::uint32_t count) {
    constexpr std::size_t kWidestEscape = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Tested before each character for the widest escape, the closing quote and the mark, 8
        // columns together, so that whatever comes next the quote and the mark still fit.
        if (LineFull(kWidestEscape + 1 + kCutMark.size())) return false;
        // A lead byte in the last position has no partner within count and goes to PrintEscaped
        // instead.
        if (IsLeadByte(bytes[i]) && i + 1 < count && IsTrailByte(bytes[i + 1])) {
            ConPutc(bytes[i]);
            ConPutc(bytes[++i]);
            continue;
        }
        PrintEscaped(bytes[i]);
    }
    return true;
}

std::uint32_t Little(const std::uint8_t* b, std::uint32_t count) {
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < count && i < 4; ++i) v |= static_cast<std::uint32_t>(b[i]) << (8 * i);
    return v;
}

// A string read from target memory: up to a NUL (or count bytes when bounded).
std::uint32_t ReadString(std::uint32_t address, std::uint8_t* buffer, std::uint32_t count, bool toNul) {
    TypedValue at{.flags = kStorageStatic, .location = address};
    std::uint32_t n = 0;
    while (n < count) {
        // Reads go in pieces of up to 8 bytes, so 20 bytes take 8, 8 and 4. The piece holding the
        // NUL is read whole, which can touch a few bytes beyond the text.
        const std::uint32_t piece = count - n < 8 ? count - n : 8;
        at.location = address + n;
        ExprReadStorage(at, buffer + n, piece);
        if (toNul) {
            for (std::uint32_t i = 0; i < piece; ++i) {
                // The length leaves out the NUL, and bytes of the buffer behind it are not part of
                // the text.
                if (buffer[n + i] == 0) return n + i;
            }
        }
        n += piece;
    }
    return n;
}

void PrintQuotedString(std::uint32_t address, std::uint32_t limit, bool toNul) {
    std::uint8_t buffer[kStringLimit];
    const std::uint32_t n = ReadString(address, buffer, limit < kStringLimit ? limit : kStringLimit, toNul);
    ConPutc('"');
    const bool whole = PrintCharacters(buffer, n);
    ConPutc('"');
    // The mark follows the closing quote, so a cut string reads "abc"... and the dots can't be
    // taken for its text.
    if (!whole) MarkCut();
}

// The value of an integer kind: the loaded value, else read from its storage.
std::uint32_t IntegerValue(const TypedValue& v, std::uint32_t base) {
    // A bit field comes first because its bits have to be extracted from the storage around them;
    // the base only decides the sign.
    if (v.bitField != 0) return ExprReadBitField(v, ValIsSignedBase(base));
    if ((v.flags & kValueKinds) != 0 || !ExprIsLvalue(v)) return v.value;
    static constexpr std::uint8_t kSizes[16] = {1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 0, 0, 0, 0, 1, 0};
    // At most 4 bytes are read, as the result has 32 bits; PrintScalar sends 8-byte integers to
    // PrintLong8 before they get here.
    const std::uint32_t bytes = kSizes[base & 0x0F] < 4 ? kSizes[base & 0x0F] : 4;
    std::uint8_t b[4] = {};
    ExprReadStorage(v, b, bytes);
    std::uint32_t value = Little(b, bytes);
    if (ValIsSignedBase(base) && bytes < 4) {
        const std::uint32_t sign = 1u << (bytes * 8 - 1);
        // Sign extension without a branch: for the byte 0xFE, the exclusive or with 0x80 gives
        // 0x7E, and subtracting 0x80 gives 0xFFFFFFFE, which is -2.
        value = (value ^ sign) - sign;
    }
    return value;
}

// Trims the sign extension from the hexadecimal half of the output: a char of -2 shows 0xfe, a
// signed 3-bit field of -1 shows 0x7. A width of 32 must not reach the shift, which would be
// undefined for it.
std::uint32_t HexMask(std::uint32_t base, std::uint32_t bitWidth) {
    if (bitWidth != 0 && bitWidth < 32 && ValIsSignedBase(base)) return (1u << bitWidth) - 1;
    if (base == kBuiltinChar) return 0xFF;
    if (base == kBuiltinShort) return 0xFFFF;
    return 0xFFFFFFFF;
}

void PrintChar(std::uint32_t value, bool isSigned) {
    ConPutc('\'');
    std::size_t columns = 2 + PrintEscaped(static_cast<std::uint8_t>(value));
    ConPutc('\'');
    for (; columns < kCharColumns; ++columns) ConPutc(' ');
    if (isSigned) {
        ConPrintf("%3d (0x%x)", static_cast<std::int32_t>(static_cast<std::int8_t>(value)), value & 0xFF);
    } else {
        ConPrintf("%3u (0x%x)", value & 0xFF, value & 0xFF);
    }
}

void PrintFloating(const TypedValue& v, std::uint32_t base) {
    std::uint8_t b[8] = {};
    double d = 0;
    if (base == kBuiltinFloat) {
        ExprReadStorage(v, b, 4);
        float f = 0;
        std::memcpy(&f, b, 4);
        d = f;
    } else {
        ExprReadStorage(v, b, 8);
        std::memcpy(&d, b, 8);
    }
    char text[48];
    // The digits are those each type holds reliably; with 15 digits a float of 0.1 would print as
    // 0.100000001490116.
    std::snprintf(text, sizeof text, "%.*g", base == kBuiltinFloat ? 6 : 15, d);
    ConPuts(text);
}

// 8-byte integers: the loaded value, else read whole from their storage.
void PrintLong8(const TypedValue& v, bool isSigned, ValForm form) {
    std::uint64_t u = v.value;
    if ((v.flags & kValueKinds) == 0 && ExprIsLvalue(v)) {
        std::uint8_t b[8] = {};
        ExprReadStorage(v, b, 8);
        std::memcpy(&u, b, 8);
    }
    char text[64];
    // Only the short form follows the radix, and its hexadecimal has no prefix; the long form
    // shows both notations.
    if (form == kValShortForm && g_numberRadix != 10) {
        std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(u));
    } else if (form == kValShortForm) {
        std::snprintf(text, sizeof text, isSigned ? "%lld" : "%llu", static_cast<long long>(u));
    } else {
        std::snprintf(text, sizeof text, isSigned ? "%lld (0x%llX)" : "%llu (0x%llX)", static_cast<long long>(u),
                      static_cast<unsigned long long>(u));
    }
    ConPuts(text);
}

void PrintScalar(const TypedValue& v, std::uint32_t base, ValForm form) {
    if (base == kBuiltinVoid) {
        ConPuts("void ");
        return;
    }
    if (base == kBuiltinFloat || base == kBuiltinDouble) {
        PrintFloating(v, base);
        return;
    }
    if (base == kBuiltinLong8 || base == kBuiltinUlong8) {
        PrintLong8(v, base == kBuiltinLong8, form);
        return;
    }
    // The floating and 8-byte bases have already returned, so what is left must be a small integer
    // or a bool; other numbers mean a broken type description.
    if (base > kBuiltinUlong8 && base != kBuiltinBool) {
        EngAbort(kMsgInternalError);
        return;
    }
    const std::uint32_t value = IntegerValue(v, base);
    const std::uint32_t width = (v.bitField >> 8) & 0xFF;
    const std::uint32_t hex = value & HexMask(base, width);
    if (base == kBuiltinBool) {
        ConPuts(value != 0 ? "true" : "false");
        return;
    }
    const bool isSigned = ValIsSignedBase(base);
    if (form == kValShortForm) {
        if (g_numberRadix != 10) {
            ConPrintf("%lx", hex);
        } else {
            ConPrintf(isSigned ? "%ld" : "%lu", value);
        }
        return;
    }
    // A bit field declared with a character type is printed as a number, not as a character.
    if ((base == kBuiltinChar || base == kBuiltinUchar) && width == 0) {
        PrintChar(value, base == kBuiltinChar);
        return;
    }
    ConPrintf(isSigned ? "%ld (0x%lx)" : "%lu (0x%lx)", value, hex);
}

void PrintEnum(const TypedValue& v, ValForm form) {
    const std::uint32_t value = IntegerValue(v, ValScalarBase(v.type));
    const std::string_view name = ValEnumeratorName(v.type, value);
    PutText(name);
    // The short form is content with the name; a value that matches no enumerator still shows its
    // number.
    if (form == kValShortForm && !name.empty()) return;
    if (!name.empty()) ConPutc(' ');
    ConPrintf(" (%ld)", value);
}

// A decayed array or a '&' result carries the address as its value, a variable in memory carries
// it as its location.
std::uint32_t AddressOf(const TypedValue& v) {
    return (v.flags & kValueKinds) != 0 ? static_cast<std::uint32_t>(v.value) : v.location;
}

bool IsCharBase(std::uint32_t type) {
    const ValType t = ValDescribe(type);
    return t.kind == ValKind::kScalar && ((t.number & 0x0F) == kBuiltinChar || (t.number & 0x0F) == kBuiltinUchar);
}

void PrintContents(const TypedValue& v, const ValType& t, int depth);

// A value in the short form inside contents, one level deeper.
void PrintNested(const TypedValue& v, int depth);

void PrintArrayContents(const TypedValue& v, std::uint32_t address, int depth) {
    const std::uint32_t element = ValTargetType(v.type);
    const std::uint32_t size = ValTypeSize(element);
    const std::uint32_t count = ValElementCount(v.type);
    const ValType e = ValDescribe(element);
    // Characters in pieces are shown one by one: some of them may be nowhere.
    if (size == 1 && e.kind == ValKind::kScalar && (e.number & 0x0F) == kBuiltinChar && !ExprIsComposite(v)) {
        // The element count bounds the read even without a NUL: an 8-byte array holding "hi"
        // prints just "hi".
        PrintQuotedString(address, count, true);
        return;
    }
    ConPutc('{');
    for (std::uint32_t i = 0; i < count; ++i) {
        if (CutBefore(1)) return;
        if (i != 0) ConPutc(',');
        PrintNested(ExprPart(v, address, i * size, element), depth + 1);
    }
    // The last element may have been cut inside itself, after this loop's own test had passed.
    if (!g_valueCut) ConPutc('}');
}

void PrintStructContents(const TypedValue& v, std::uint32_t address, int depth) {
    MemberCursor cursor;
    const std::uint32_t count = ValMembersOf(v.type, cursor);
    MemberInfo m;
    bool first = true;
    for (std::uint32_t i = 0; i < count && ValNextMember(cursor, m); ++i) {
        // A static member has no bytes inside the object. It is skipped before the comma is
        // handled, so it leaves no stray separator.
        if (m.location == MemberInfo::Location::kStatic) continue;
        // The 2 extra columns are the comma and the '='. A name of 5 letters needs 14 columns with
        // kItemRoom, so it is never printed without space for a short value.
        if (CutBefore(m.name.size() + 2)) return;
        TypedValue member = ExprPart(v, address, m.offset, m.type);
        if (m.location == MemberInfo::Location::kBitField) {
            // Packed as TypedValue expects: position 3 and width 5 give 0x503. IntegerValue takes
            // any non-zero word as a bit field.
            member.bitField = m.bitPosition | (static_cast<std::uint32_t>(m.bitWidth) << 8);
        }
        if (!first) ConPutc(',');
        first = false;
        PutText(m.name);
        ConPutc('=');
        PrintNested(member, depth + 1);
    }
}

void PrintContents(const TypedValue& v, const ValType& t, int depth) {
    // Bounds the recursion. This is not a cut of the line: g_valueCut stays clear and the parts
    // that follow are still printed.
    if (depth >= kValTypeDepth) {
        ConPuts("{...}");
        return;
    }
    const std::uint32_t address = AddressOf(v);
    // The array printer writes its own delimiters, since it may choose quotes instead of braces.
    if (t.kind == ValKind::kArray) {
        PrintArrayContents(v, address, depth);
        return;
    }
    ConPutc('{');
    PrintStructContents(v, address, depth);
    if (!g_valueCut) ConPutc('}');
}

void PrintPointer(const TypedValue& v) {
    auto value = static_cast<std::uint32_t>(v.value);
    if ((v.flags & kValueKinds) == 0 && ExprIsLvalue(v)) {
        std::uint8_t b[4] = {};
        ExprReadStorage(v, b, 4);
        value = Little(b, 4);
    }
    ConPrintf("*%08lX", value);
    // A null pointer shows only its digits; a character pointer adds its text, as in *00401000
    // "hello".
    if (value != 0 && IsCharBase(ValTargetType(v.type))) {
        // The text pointed to is not the pointer's value: reads beyond the map
        // (or past the text's end into unmapped space) leave the value readable.
        const ExprMapCheck notTheValue;
        ConPutc(' ');
        PrintQuotedString(value, kStringLimit, true);
    }
}

void PrintAt(const TypedValue& v, ValForm form, int depth) {
    const ValType t = ValDescribe(v.type);
    const bool whole = t.kind == ValKind::kArray || t.kind == ValKind::kStruct;
    // A part of pieces is shown only when all of it has a place; an array or
    // struct of pieces shows each of its parts so.
    const bool loaded = (v.flags & kValueKinds) != 0;
    if ((v.flags & kStorageClassMask) == kStorageUnavailable ||
        (ExprIsComposite(v) && !whole && !loaded && !ExprStorageAvailable(v, ExprStorageBytes(v)))) {
        ConPuts("<not available>");
        return;
    }
    switch (t.kind) {
        case ValKind::kFunction: ConPrintf("fnction @%lx", AddressOf(v)); return;
        case ValKind::kEnum: PrintEnum(v, form); return;
        case ValKind::kPointer: PrintPointer(v); return;
        case ValKind::kArray:
        case ValKind::kStruct:
            // Pieces have no address to show.
            if (form == kValLongForm && !ExprIsComposite(v)) ConPrintf("@%08lX ", AddressOf(v));
            if (form != kValLongForm) ConPutc(' ');
            PrintContents(v, t, depth);
            return;
        case ValKind::kScalar: PrintScalar(v, t.number & 0x0F, form); return;
        case ValKind::kBitField: PrintScalar(v, kBuiltinUint, form); return;
        case ValKind::kNone:
            // A table type without a type string prints as nothing.
            return;
    }
}

// Parts enter at PrintAt and not at ValPrintTyped, which would clear the cut flag in the middle of
// the enclosing value.
void PrintNested(const TypedValue& v, int depth) { PrintAt(v, kValShortForm, depth); }

void RecordExpansion(const TypedValue& v) {
    // Later values of the same capture leave the first one in place.
    if (g_valExpansion.kind != ValueExpansion::kNone) return;
    const ValType t = ValDescribe(v.type);
    g_valExpansion.value = v;
    g_valExpansion.stringLength = 1;
    if (t.kind == ValKind::kPointer) {
        g_valExpansion.kind = ValueExpansion::kPointer;
        if (IsCharBase(ValTargetType(v.type)) && v.value != 0) {
            const ExprMapCheck notTheValue;
            std::uint8_t buffer[kStringLimit];
            // Counts the characters before the NUL, up to kStringLimit; an empty string replaces
            // the preset 1 by 0.
            g_valExpansion.stringLength = ReadString(static_cast<std::uint32_t>(v.value), buffer, kStringLimit, true);
        }
    } else if (t.kind == ValKind::kStruct) {
        g_valExpansion.kind = ValueExpansion::kStruct;
        MemberCursor cursor;
        g_valExpansion.count = ValMembersOf(v.type, cursor);
    } else if (t.kind == ValKind::kArray) {
        g_valExpansion.kind = ValueExpansion::kArray;
        g_valExpansion.count = ValElementCount(v.type);
        g_valExpansion.elementSize = ValTypeSize(ValTargetType(v.type));
    } else {
        g_valExpansion.kind = ValueExpansion::kScalar;
    }
}

}  // namespace

void ValPrintTyped(const TypedValue& value, ValForm form) {
    RecordExpansion(value);
    // Cleared before printing so that a cut in one value does not silence the next.
    g_valueCut = false;
    PrintAt(value, form, 0);
    g_valueCut = false;
}

void ValPrintValue(const TypedValue& value) {
    ValPrintTyped(value, g_valShortForm == kValShortFormOn ? kValShortForm : kValLongForm);
}

void ValPrintWatchValue(const TypedValue& value, const char* expression, bool ok) {
    ValTypeText(value);
    ConPuts(expression);
    ConPuts(" = ");
    if (!ok) {
        ConPuts("????");
        // Returning here also leaves g_valExpansion untouched by a value that could not be
        // evaluated.
        return;
    }
    ValPrintValue(value);
}
