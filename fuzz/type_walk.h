// Every use the engine makes of a table type, over types first to last: what
// the type fuzzers run on strings that came from outside. An unknown kind
// abandons the command (message 114), which is allowed.
#pragma once

#include "engine/request.h"
#include "engine/retmain.h"
#include "store/symbol_handle.h"
#include "symbols/type_ops.h"
#include "symbols/type_table.h"

inline void FuzzWalkTypes(TypeNumber first, TypeNumber last) {
    for (TypeNumber t = first; t < last; ++t) {
        EngCallBracketed([t] {
            ValResolveTypedef(t);
            ValSizeOfType(t);
            ValTypeTextOf(t);
            ValArgumentCount(t);
            ValSameType(t, kTypeTableBase);
            MemberCursor cursor;
            const std::uint32_t count = ValMemberCount(SymTypeString(t), cursor);
            MemberInfo member;
            for (std::uint32_t i = 0; i <= count && ValNextMember(cursor, member); ++i) ValSizeOfType(member.type);
            char name[kSymNameBufferMin] = "%%S";
            SymTypeTagName(name, sizeof name, t);
        });
        // An abandoned walk leaves its message for the window side, which
        // takes it after each call: left waiting, it would turn every later
        // bracketed walk away unrun, of this input and of every input after it.
        g_engineKeyInput.errorWord = 0;
    }
}
