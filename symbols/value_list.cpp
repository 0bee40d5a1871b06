#include "engine/char_tests.h"
#include "engine/error_words.h"
#include "symbols/value_list.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/page_prompt.h"
#include "symbols/expr_state.h"
#include "symbols/expr_target.h"
#include "symbols/expr_value.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/type_ops.h"
#include "store/symbol_handle.h"
#include "symbols/value_print.h"
#include "symbols/value_types.h"

namespace {

bool SameChar(char p, char n, bool exact) {
    if (exact || g_symExactNames != 0) return p == n;
    return EngUpper(static_cast<unsigned char>(p)) == EngUpper(static_cast<unsigned char>(n));
}

enum class Listed { kNo, kYes, kStop };

// Prints one variable when its name matches; kStop when the listing ends here
// (an exact match, or the page prompt's stop answer).
Listed ListVariable(TypedValue value, std::string_view name, const char* pattern) {
    const int match = pattern[0] == '\0' ? 2 : ValMatchWildcard(pattern, name);
    if (match == 0 || ValTypeSize(value.type) == 0) return Listed::kNo;
    if (ConNewLinePaged() != 0) return Listed::kStop;
    ExprLoad(value);
    g_engineError = 0;
    const std::string text(name);
    if (g_valShortForm == kValShortFormOn) {
        ConPuts(text.c_str());
        ConPutc('=');
    } else {
        ValTypeText(value);
        ConPuts(text.c_str());
        ConPuts(" = ");
    }
    ValPrintValue(value);
    return match == 1 ? Listed::kStop : Listed::kYes;
}

std::string RecordName(const ScopeRecord& record) {
    char name[kSymNameBufferMin];
    SymNameText(record.name, name);
    SymTypeTagName(name, sizeof name, record.type);
    return name;
}

// The variables that follow record first (0-based) up to the next
// non-variable (only the statics among them when asked); false when visit
// stopped.
bool VisitRecordsFrom(std::uint32_t first, const ValLocalVisitor& visit, bool staticsOnly = false) {
    for (std::uint32_t i = first; i < SymScopeCount(); ++i) {
        const ScopeRecord* r = SymScopeRecord(i);
        if (r == nullptr || !ScopeIsVariable(r->kind)) break;
        if (staticsOnly && !ScopeNeedsNoFrame(r->kind)) continue;
        if (!visit(ExprVariableValue(*r), RecordName(*r), *r)) return false;
    }
    return true;
}

// The function's own arguments, each by its own record; at the function's
// entry placed where the calling convention put them.
bool VisitArguments(std::uint32_t scope, bool atEntry, const ValLocalVisitor& visit) {
    const std::uint32_t function = ExprFunctionBlock(scope);
    const ScopeRecord* record = function != 0 ? SymScopeRecord(function - 1) : nullptr;
    const std::uint32_t count = record != nullptr ? ValArgumentCount(record->type) : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const ScopeRecord* r = SymScopeRecord(function + i);
        if (r == nullptr || !ScopeIsVariable(r->kind)) break;
        const std::string name = RecordName(*r);
        ScopeRecord placed = *r;
        if (atEntry) SymFindLocal(name, scope, &placed);
        if (!visit(ExprVariableValue(placed), name, placed)) return false;
    }
    return true;
}

// Makes the frame of the function holding the scope current; false when
// that function is not on the stack.
bool EnterFrame(std::uint32_t scope, bool& atEntry) {
    atEntry = false;
    return g_symFrame.enterFrame == nullptr || g_symFrame.enterFrame(scope, atEntry);
}

}  // namespace

int ValMatchWildcard(std::string_view pattern, std::string_view name) {
    // match[i][j]: pattern from i matches name from j. Filled backwards, so a
    // pattern of many '*' costs no more than its length times the name's.
    const std::size_t p = pattern.size();
    const std::size_t n = name.size();
    std::vector<std::vector<bool>> match(p + 1, std::vector<bool>(n + 1, false));
    match[p][n] = true;
    bool wildcard = false;
    for (std::size_t i = p; i-- > 0;) {
        const char c = pattern[i];
        const bool afterStar = i > 0 && pattern[i - 1] == '*';
        for (std::size_t j = n + 1; j-- > 0;) {
            if (c == '*') {
                match[i][j] = match[i + 1][j] || (j < n && match[i][j + 1]);
            } else if (c == '?') {
                match[i][j] = j < n && match[i + 1][j + 1];
            } else {
                match[i][j] = j < n && SameChar(c, name[j], afterStar) && match[i + 1][j + 1];
            }
        }
        if (c == '*' || c == '?') wildcard = true;
    }
    if (!match[0][0]) return 0;
    return wildcard ? 2 : 1;
}

bool ValForEachLocal(std::uint32_t scope, const ValLocalVisitor& visit) {
    bool atEntry = false;
    // Without a frame the frame and register variables have no values: only
    // the statics of the blocks are shown.
    const bool framed = EnterFrame(scope, atEntry);
    if (atEntry) return VisitArguments(scope, true, visit);
    for (std::uint32_t block = SymFindFunctionScope(scope); block != 0; block = SymParentScope(block)) {
        if (!VisitRecordsFrom(block, visit, !framed)) return false;
    }
    return true;
}

bool ValForEachArgument(std::uint32_t scope, const ValLocalVisitor& visit) {
    bool atEntry = false;
    if (!EnterFrame(scope, atEntry)) return true;
    return VisitArguments(scope, atEntry, visit);
}

int ValListScopeChain(std::uint32_t scope, const char* pattern) {
    ConClearPagedLines();
    int listed = 0;
    const ValLocalVisitor list = [&listed, pattern](TypedValue value, std::string_view name, const ScopeRecord&) {
        const Listed result = ListVariable(value, name, pattern);
        if (result == Listed::kYes) ++listed;
        return result != Listed::kStop;
    };
    if (!ValForEachLocal(scope, list)) return listed + 1;
    if (pattern[0] != '\0' && scope == ExprCurrentPc()) {
        if (const std::uint32_t file = SymFindScope(0, kScopeFile, scope); file != 0) {
            if (!VisitRecordsFrom(file, list)) return listed + 1;
        }
    }
    for (std::uint32_t i = 0; i < SymPublicCount(); ++i) {
        const PublicSymbol* r = SymPublicRecord(i);
        if (r == nullptr || r->type == kTypeNone || r->type == kTypeNoneAlt || r->address == kSymDeletedAddress)
            continue;
        std::string_view name = SymPublicName(*r);
        if (!name.empty() && name[0] == '_') name.remove_prefix(1);
        const Listed result =
            ListVariable(TypedValue{.flags = kStoragePublic, .location = r->address, .type = r->type}, name, pattern);
        if (result == Listed::kYes) ++listed;
        if (result == Listed::kStop) return listed + 1;
    }
    return listed;
}
