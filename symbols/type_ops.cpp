#include "symbols/type_ops.h"

#include "engine/console.h"

TypeNumber ValResolveTypedef(TypeNumber n) { return n < kTypeBuiltinLimit ? n : kTypeNone; }
std::uint32_t ValSizeOfType(TypeNumber) { return 0; }
std::uint32_t ValMemberCount(TypeString, MemberCursor&) { return 0; }
bool ValNextMember(MemberCursor&, MemberInfo&) { return false; }
int ValSameType(TypeNumber a, TypeNumber b) { return a == b ? 1 : 0; }
void ValTypeText(const TypedValue& value) { ConPuts(ValTypeTextOf(value.type).c_str()); }
std::string ValTypeTextOf(TypeNumber type) {
    static constexpr const char* kNames[16] = {"char", "short", "int", "", "uchar", "ushort", "uint", "",
                                               "float", "double", "", "", "", "", "bool", "void"};
    std::string text = "(";
    if (type < kTypeBuiltinLimit) {
        text += kNames[type & kTypeBaseMask];
        text += ' ';
        if ((type & kTypePointerBits) != 0) text += '*';
    }
    return text + ")";
}
std::uint32_t ValBaseTypeText(TypeNumber) { return 0; }
void SymTypeTagName(char*, std::size_t, TypeNumber) {}
