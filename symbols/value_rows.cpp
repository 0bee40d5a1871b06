/*
 * Formats one child of an already printed value as a line of text, and builds the expression that
 * reaches that child. The row formatters first work out the child from the parent's expansion,
 * then let a capture object send console output to the caller's buffer until it goes out of scope.
 * Printing the child refills g_valExpansion, so a caller can go on to expand the child in turn.
 * The expression builders work on text alone.
 */
#include "symbols/value_rows.h"

#include "engine/char_tests.h"
#include "engine/console.h"
#include "engine/console_routing.h"
#include "engine/format.h"
#include "symbols/expr_value.h"
#include "symbols/value_types.h"

namespace {

// Where the parent's children start. A value with a kind flag already carries the address; a
// non-pointer uses its location; a pointer still in storage is loaded through a copy, so v stays
// unchanged.
std::uint32_t AddressOf(const TypedValue& v) {
    if ((v.flags & kValueKinds) != 0) return v.value;
    if (ValDescribe(v.type).kind != ValKind::kPointer) return v.location;
    TypedValue loaded = v;
    ExprLoad(loaded);
    return loaded.value;
}

// A name with subscripts or members only: it needs no parentheses.
bool IsPlainOperand(std::string_view e) {
    if (e.empty()) return false;
    for (const char c : e) {
        if (!EngIsIdentChar(c) && c != '[' && c != ']' && c != '.') return false;
    }
    return true;
}

}  // namespace

ValRowCapture::ValRowCapture(char* row, std::size_t capacity) : saved_(g_consoleRouting) {
    // The row reads as an empty string even if nothing is printed, so capacity must be at least 1.
    row[0] = '\0';
    g_consoleRouting.printBuffer = row;
    g_consoleRouting.printColumn = 0;
    g_consoleRouting.printCapacity = capacity;
    g_valExpansion = ValueExpansion{};
}

ValRowCapture::~ValRowCapture() { g_consoleRouting = saved_; }

void ValFormatElementRow(const ValueExpansion& parent, std::uint32_t index, char* row, std::size_t capacity) {
    const std::uint32_t element = ValTargetType(parent.value.type);
    const std::uint32_t size = parent.kind == ValueExpansion::kPointer ? 0 : parent.elementSize;
    // An element of an array of pieces is a part of them; a pointer's target is in memory.
    const TypedValue child =
        parent.kind == ValueExpansion::kPointer
            ? TypedValue{.flags = kStorageStatic, .location = AddressOf(parent.value), .type = element}
            : ExprPart(parent.value, AddressOf(parent.value), index * size, element);
    // Reading of parent ends before this line, because the capture clears g_valExpansion and
    // parent may refer to it.
    const ValRowCapture capture(row, capacity);
    ConPrintf("  [%ld] = ", static_cast<long>(index));
    ValPrintTyped(child, kValLongForm);
}

void ValFormatMemberRow(const ValueExpansion& parent, const MemberInfo& member, char* row, std::size_t capacity) {
    TypedValue child = ExprPart(parent.value, AddressOf(parent.value), member.offset, member.type);
    if (member.location == MemberInfo::Location::kBitField) {
        // Position in the low byte, width above it: position 3 and width 5 give 0x503.
        child.bitField = member.bitPosition | (static_cast<std::uint32_t>(member.bitWidth) << 8);
    }
    const ValRowCapture capture(row, capacity);
    ConPuts("  ");
    ValTypeText(child);
    for (const char c : member.name) ConPutc(static_cast<unsigned char>(c));
    ConPuts(" = ");
    ValPrintTyped(child, kValLongForm);
}

std::string ValElementExpression(std::string_view parent, bool pointer, std::uint32_t index) {
    const std::string e(parent);
    const bool plain = IsPlainOperand(parent);
    // "p" becomes "*p", but "*p" becomes "*(*p)"; the index plays no part for a pointer.
    if (pointer) return plain ? "*" + e : "*(" + e + ")";
    return (plain ? e : "(" + e + ")") + "[" + std::to_string(index) + "]";
}

std::string ValMemberExpression(std::string_view parent, std::string_view member) {
    // A qualified name such as "Base::x" is cut to "x".
    if (const std::size_t colons = member.rfind("::"); colons != std::string_view::npos) {
        member.remove_prefix(colons + 2);
    }
    const std::string m(member);
    if (parent.size() > 1 && parent[0] == '*') {
        const std::string_view inner = parent.substr(1);
        // "*p" gives "p->m". For "**p" the inner text "*p" needs parentheses, since -> binds
        // tighter than *: "(*p)->m".
        if (inner[0] == '*') return "(" + std::string(inner) + ")->" + m;
        return std::string(inner) + "->" + m;
    }
    return (IsPlainOperand(parent) ? std::string(parent) : "(" + std::string(parent) + ")") + "." + m;
}
