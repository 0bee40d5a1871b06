#include "engine/error_words.h"
#include "symbols/expr.h"

#include <string>

#include "engine/define_table.h"

#include "symbols/expr_parts.h"
#include "symbols/expr_state.h"
#include "symbols/expr_target.h"
#include "symbols/value_types.h"

namespace {

constexpr std::uint32_t kGroupLimit = 10;
constexpr std::uint32_t kSizeofOperandLimit = 120;
// An untyped number is an int.
constexpr std::uint32_t kSizeOfUntyped = 4;

// "VAL(" in command mode: a C expression up to its ')' whose result is a value.
void ValGroup(TypedValue& value) {
    const std::uint16_t mode = g_expr.mode;
    g_expr.mode = kExprCMode;
    ExprEval(value, kGroupLimit);
    g_expr.mode = mode;
    if (ExprFailed()) return;
    if (*g_expr.cursor != ')' || (value.flags & kValueKinds) == 0) {
        ExprFail(kExprSyntaxError);
        return;
    }
    ++g_expr.cursor;
}

// "SIZEOF" in C mode: the size of a type in parentheses or of its operand's
// type, read without effect. Nothing has the size 0 (void, an undefined type).
void Sizeof(TypedValue& value) {
    std::uint32_t type = kTypeUntyped;
    ExprSkipBlanks();
    const char* at = g_expr.cursor;
    bool isType = false;
    if (*at == '(') {
        ++g_expr.cursor;
        isType = ExprCastType(type);
        if (!isType) g_expr.cursor = at;
    }
    if (ExprFailed()) return;
    if (!isType) {
        TypedValue operand;
        const ExprNoEffect skip(true);
        if (ExprEval(operand, kSizeofOperandLimit) != 0) return;
        type = operand.type;
    }
    const std::uint32_t size = type == kTypeUntyped ? kSizeOfUntyped : ValTypeSize(type);
    if (size == 0) {
        ExprFail(kExprSyntaxError);
        return;
    }
    value = PlainValue(size, kTypeUint);
}

bool SizeofWord() {
    const char* at = g_expr.cursor;
    if (!ExprMatchWord("SIZEOF")) return false;
    if (*g_expr.cursor == ' ' || *g_expr.cursor == '(') return true;
    g_expr.cursor = at;
    return false;
}

}  // namespace

std::int16_t ExprEval(TypedValue& value, std::uint32_t limit) {
    if (ExprFailed()) return kExprSyntaxError;
    const std::uint32_t saved = value.precedence;
    value.precedence = limit;
    ExprSkipBlanks();
    if (!ExprPrefixOperator(value)) {
        if (g_expr.mode == kExprCommandMode && ExprMatchWord("VAL(")) {
            ValGroup(value);
        } else if (g_expr.mode != kExprCommandMode && SizeofWord()) {
            Sizeof(value);
        } else {
            ExprPrimary(value);
        }
        value.precedence = limit;
    }
    for (;;) {
        ExprSkipBlanks();
        if (ExprError() == kExprNoUsableType && *g_expr.cursor == '(') {
            ExprError() = 0;
        } else if (ExprFailed()) {
            break;
        }
        if (*g_expr.cursor == '\0') {
            if (limit >= 1 && limit <= kGroupLimit) ExprFail(kExprSyntaxError);
            break;
        }
        if ((value.flags & kStorageClassMask) == kStorageUnavailable) {
            ExprFail(kExprNoUsableType);
            break;
        }
        if (ExprBinaryOperator(value)) break;
    }
    // Only a whole expression may be a value that is not available: as an
    // operand it would be taken for a number it is not.
    if (limit != 0 && !ExprFailed() && (value.flags & kStorageClassMask) == kStorageUnavailable) {
        ExprFail(kExprNoUsableType);
    }
    value.precedence = saved;
    return ExprError();
}

std::uint32_t ExprEvalNumber(const char*& cursor) {
    g_expr.mode = kExprCommandMode;
    g_expr.cursor = cursor;
    g_expr.scope = ExprCurrentPc();
    TypedValue value;
    ExprEval(value, 0);
    cursor = g_expr.cursor;
    return value.value;
}

std::int16_t ExprEvaluate(TypedValue& result, std::uint32_t scope, const char* text, bool assign) {
    g_expr.mode = assign ? kExprCAssignMode : kExprCMode;
    // Lives until the next evaluation: callers read the cursor behind the result.
    static std::string expanded;
    expanded = MacExpandDefines(text);
    g_expr.cursor = expanded.c_str();
    g_expr.scope = scope;
    g_expr.pcLow = 0;
    g_expr.pcHigh = 0xFFFFFFFF;
    g_expr.unknownName = false;
    g_expr.writeFailed = false;
    result = TypedValue{};
    const std::int16_t error = ExprEval(result, 0);
    g_expr.mode = kExprCommandMode;
    return error;
}

bool ExprEvalCValue(const char* text, std::uint32_t& value) {
    TypedValue result;
    g_engineError = 0;
    const std::int16_t error = ExprEvaluate(result, ExprCurrentPc(), text, false);
    ExprSkipBlanks();
    const bool ok = error == 0 && *g_expr.cursor == '\0' && (result.flags & kValueKinds) != 0;
    g_engineError = 0;
    value = ok ? result.value : 0;
    return ok;
}
