// The ? and VAL commands: evaluate a C expression at a scope and print it.
#include "symbols/value_command.h"

#include <cstring>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "symbols/expr.h"
#include "symbols/expr_state.h"
#include "symbols/expr_target.h"
#include "symbols/type_ops.h"
#include "symbols/value_print.h"

namespace {


// Position of the last comma outside quotes and brackets; null when none.
char* LastTopLevelComma(char* text) {
    char* found = nullptr;
    int depth = 0;
    bool quoted = false;
    for (char* at = text; *at != '\0'; ++at) {
        if (*at == '\'' && (at == text || at[-1] != '\\')) quoted = !quoted;
        if (quoted) continue;
        if (*at == '(' || *at == '[') ++depth;
        if ((*at == ')' || *at == ']') && depth > 0) --depth;
        if (*at == ',' && depth == 0) found = at;
    }
    return found;
}

}  // namespace

bool ExprParseScopeArg(char* text, std::uint32_t& scope) {
    scope = ExprCurrentPc();
    char* comma = LastTopLevelComma(text);
    if (comma == nullptr) return true;
    *comma = '\0';
    const char* cursor = comma + 1;
    g_engineError = 0;
    scope = ExprEvalNumber(cursor);
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
    return g_engineError == 0 && *cursor == '\0';
}

int ValListScopeChain(std::uint32_t, const char*) {
    // The scope and public tables hold no variables until a program is loaded
    // with its debug information; nothing matches before.
    return 0;
}

void ValCmdValue() {
    const bool assign = (g_commandBuffer[0] | 0x20) == 'v';
    char text[kLineBufferSize];
    std::strncpy(text, g_commandCursor, sizeof text - 1);
    text[sizeof text - 1] = '\0';
    char* start = text;
    while (*start == ' ' || *start == '\t') ++start;

    std::uint32_t scope = 0;
    if (!ExprParseScopeArg(start, scope)) {
        EngReportError(kMsgAddressError);
        return;
    }
    if (*start == '\0') {
        ValListScopeChain(scope, "");
        return;
    }
    TypedValue result;
    std::int16_t error = ExprEvaluate(result, scope, start, assign);
    if (error == 0 && *g_expr.cursor != '\0') error = kExprSyntaxError;
    g_engineError = 0;
    if (error == 0) {
        if (result.type == kTypeUntyped) result.type = kTypeInt;
        ConPutc('\n');
        ValTypeText(result);
        ConPutc(' ');
        ValPrintLong(result);
        EngRefreshWindows();
        return;
    }
    if (error == kExprTypeTableFull) {
        EngReportError(kMsgDebugAreaFull);
    } else if (error == kExprAssignNotAllowed) {
        EngReportError(kMsgSideEffect);
    } else if (ValListScopeChain(scope, start) == 0) {
        EngReportError(kMsgNoSuchVariable);
    }
}
