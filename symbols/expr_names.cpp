// C-mode names: a local visible at the scope address (innermost block first),
// a member of "this", a file-level static, then a public symbol; what is not
// found at the scope address is looked for once more at the PC, and what is
// none of these may be a static of another file.
#include <string_view>

#include "symbols/expr.h"
#include "symbols/expr_parts.h"
#include "symbols/expr_state.h"
#include "symbols/expr_target.h"
#include "symbols/expr_value.h"
#include "symbols/code_ranges.h"
#include "symbols/location_lists.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/value_types.h"

TypedValue ExprVariableValue(const ScopeRecord& found) {
    const ScopeRecord record = SymPlaceVariable(found);
    if (record.kind == kScopeConstant) return PlainValue(record.address, record.type);
    TypedValue v;
    if (record.kind == kLocationNone) {
        v.flags = kStorageUnavailable;
        v.type = record.type;
        return v;
    }
    v.flags = static_cast<std::uint16_t>(record.kind & kStorageClassMask);
    v.location = record.address;
    v.type = record.type;
    v.base = record.base;
    if (record.kind != kScopeFrame) return v;
    // A frame variable is placed in the current frame once, when it is found:
    // at its offset from the frame pointer, or from register base - 1. Without
    // a frame walk the frame pointer is the stack pointer.
    constexpr int kStackPointer = 3;
    const int reg = record.base == 0 ? kStackPointer : static_cast<int>(record.base) - 1;
    std::uint32_t base = ExprRegisterValue(reg);
    if (record.base == 0 && g_symFrame.framePointer != nullptr) base = g_symFrame.framePointer();
    if (record.base != 0 && g_symFrame.registerValue != nullptr) base = g_symFrame.registerValue(record.base - 1);
    v.location = base + record.address;
    return v;
}

std::uint32_t ExprFunctionBlock(std::uint32_t codeAddress) {
    std::uint32_t block = SymFindFunctionScope(codeAddress);
    for (std::uint32_t steps = 0; block != 0 && steps < SymScopeCount(); ++steps) {
        const std::uint32_t parent = SymParentScope(block);
        if (parent == 0) break;
        block = parent;
    }
    return block;
}

namespace {

// The member of the local "this" at the code address.
bool ThisMember(TypedValue& value, std::string_view name, std::uint32_t at) {
    ScopeRecord self{};
    if (SymFindLocal("this", at, &self) == 0) return false;
    TypedValue pointer = ExprVariableValue(self);
    ExprLoad(pointer);
    if (ExprFailed()) return false;
    const std::uint32_t target = ValTargetType(pointer.type);
    MemberInfo member;
    if ((pointer.flags & kValueAddress) == 0 || !ValFindMember(target, name, member)) return false;
    value = TypedValue{.flags = kStorageStatic,
                       .location = static_cast<std::uint32_t>(pointer.value) + member.offset,
                       .type = member.type};
    if (member.location == MemberInfo::Location::kBitField) {
        value.bitField = member.bitPosition | (static_cast<std::uint32_t>(member.bitWidth) << 8);
    }
    return member.location != MemberInfo::Location::kStatic;
}

// The expression holds only where the scope record n (1-based) holds code.
void NarrowTo(std::uint32_t n) {
    const ScopeRecord* r = n != 0 ? SymScopeRecord(n - 1) : nullptr;
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    if (r != nullptr && SymCodeRangeBounds(r->address, r->size, low, high) && high > low) {
        EngNarrowScopeRange(low, high - 1);
    }
}

bool FindAt(TypedValue& value, std::string_view name, std::uint32_t at) {
    ScopeRecord record{};
    if (SymFindLocal(name, at, &record) != 0 || ThisMember(value, name, at)) {
        if (record.kind != 0) value = ExprVariableValue(record);
        NarrowTo(ExprFunctionBlock(at));
        return true;
    }
    if (const std::uint32_t n = SymFindStatic(name, at); n != 0) {
        if (const ScopeRecord* r = SymScopeRecord(n - 1)) {
            value = ExprVariableValue(*r);
            NarrowTo(SymFindScope(0, kScopeFile, at));
            return true;
        }
    }
    return false;
}

// An enumerator of the program's enums: a plain value of its enum type.
bool Enumerator(TypedValue& value, std::string_view name) {
    std::uint32_t type = 0;
    std::uint32_t number = 0;
    if (!ValFindEnumerator(name, type, number)) return false;
    value = TypedValue{.flags = kValueLoaded, .type = type, .precedence = value.precedence, .value = number};
    return true;
}

}  // namespace

bool ExprCName(TypedValue& value, std::string_view name) {
    const std::uint32_t limit = value.precedence;
    bool found = FindAt(value, name, g_expr.scope);
    const std::uint32_t pc = ExprCurrentPc();
    if (!found && pc != g_expr.scope) found = FindAt(value, name, pc);
    if (!found) {
        const std::uint32_t n = SymFindPublic(name, kSymModeUnderscored);
        const PublicSymbol* record = n != 0 ? SymPublicRecord(n - 1) : nullptr;
        const std::uint32_t s = record == nullptr ? SymFindAnyStatic(name) : 0;
        if (s != 0) {
            value = ExprVariableValue(*SymScopeRecord(s - 1));
        } else if (record == nullptr) {
            return Enumerator(value, name);
        } else {
            value = TypedValue{.flags = kStoragePublic, .location = record->address, .type = record->type};
        }
    }
    value.precedence = limit;
    if ((value.flags & kStorageClassMask) != kStorageUnavailable) ExprLoad(value);
    return true;
}
