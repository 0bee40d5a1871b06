// The ? and VAL commands: evaluate a C expression at a scope and print it.
#include "symbols/value_command.h"

#include <cstring>

#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/console.h"
#include "engine/console_routing.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/line_buffer.h"
#include "engine/messages.h"
#include "engine/request.h"
#include "symbols/expr.h"
#include "symbols/expr_state.h"
#include "symbols/expr_target.h"
#include "symbols/type_ops.h"
#include "symbols/value_list.h"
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

namespace {

// The command's text behind its word, with the scope split off; false after
// a bad scope (message 0).
bool TextAndScope(char (&text)[kLineBufferSize], char*& start, std::uint32_t& scope) {
    std::strncpy(text, g_commandCursor, sizeof text - 1);
    text[sizeof text - 1] = '\0';
    start = text;
    while (*start == ' ' || *start == '\t') ++start;
    if (ExprParseScopeArg(start, scope)) return true;
    EngReportError(kMsgAddressError);
    return false;
}

// The whole text as a C expression; the error word.
std::int16_t EvaluateWhole(TypedValue& result, std::uint32_t scope, const char* text, bool assign) {
    std::int16_t error = ExprEvaluate(result, scope, text, assign);
    if (error == 0 && *g_expr.cursor != '\0') error = kExprSyntaxError;
    g_engineError = 0;
    if (result.type == kTypeUntyped) result.type = kTypeInt;
    return error;
}

// True when the text could be a pattern of variable names: name characters,
// the wildcards '*' and '?' and "::" only.
bool IsNamePattern(const char* text) {
    if (EngIsDigit(*text)) return false;
    for (const char* at = text; *at != '\0'; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        if (c >= 0x80 || EngIsIdentChar(*at) || c == '*' || c == '?' || c == ':') continue;
        return false;
    }
    return true;
}

}  // namespace

ValInspectTexts g_inspectTexts;

void ValCmdValue() {
    g_valShortForm = 0;
    const bool assign = (g_commandBuffer[0] | 0x20) == 'v';
    char text[kLineBufferSize];
    char* start = nullptr;
    std::uint32_t scope = 0;
    if (!TextAndScope(text, start, scope)) return;
    if (*start == '\0') {
        ValListScopeChain(scope, "");
        return;
    }
    TypedValue result;
    const std::int16_t error = EvaluateWhole(result, scope, start, assign);
    if (error == 0) {
        ConPutc('\n');
        ValTypeText(result);
        ConPutc(' ');
        g_valExpansion = ValueExpansion{};
        ValPrintTyped(result, kValLongForm);
        EngRefreshWindows();
        return;
    }
    if (g_expr.writeFailed) {
        // The write has told its error; the command failed with it.
        g_engineError = 1;
        return;
    }
    if (error == kExprTypeTableFull) {
        EngReportError(kMsgDebugAreaFull);
    } else if (error == kExprAssignNotAllowed) {
        EngReportError(kMsgSideEffect);
    } else if (!g_expr.unknownName && !IsNamePattern(start)) {
        EngReportError(kMsgCExpressionError);
    } else if (ValListScopeChain(scope, start) == 0) {
        EngReportError(kMsgNoSuchVariable);
    }
}

void EngCmdIns() {
    char text[kLineBufferSize];
    char* start = nullptr;
    std::uint32_t scope = 0;
    if (!TextAndScope(text, start, scope)) return;
    TypedValue result;
    if (*start == '\0' || EvaluateWhole(result, scope, start, false) != 0) {
        EngReportError(kMsgDataError);
        return;
    }
    // The window side opens an Inspect window on the texts; both are bounded copies.
    const ConsoleRouting saved = g_consoleRouting;
    g_consoleRouting.printBuffer = g_inspectTexts.value.data();
    g_consoleRouting.printColumn = 0;
    g_consoleRouting.printCapacity = g_inspectTexts.value.size();
    g_inspectTexts.value[0] = '\0';
    ConPutc(' ');
    ValTypeText(result);
    ConPrintf("%s = ", start);
    g_valExpansion = ValueExpansion{};
    ValPrintTyped(result, kValLongForm);
    g_consoleRouting = saved;
    std::strncpy(g_inspectTexts.expression.data(), start, g_inspectTexts.expression.size() - 1);
    g_inspectTexts.expression.back() = '\0';
    EngPostRequest(kRequestInspect);
}
