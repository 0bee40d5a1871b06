// The operator tables: prefix handlers for the characters '!' to '-', binary
// handlers for '!' to '/' and ':' to '>', and the few operators handled beside
// the tables. A binary operator applies when its precedence exceeds the limit of
// the operand being parsed, so equal precedences group to the left.
#include <array>

#include "symbols/expr.h"
#include "symbols/expr_parts.h"
#include "symbols/expr_state.h"
#include "symbols/expr_target.h"

namespace {

constexpr std::uint32_t kPrecUnary = 120;
constexpr std::uint32_t kPrecMultiply = 110;
constexpr std::uint32_t kPrecAdd = 100;
constexpr std::uint32_t kPrecShift = 90;
constexpr std::uint32_t kPrecRelational = 80;
constexpr std::uint32_t kPrecEquality = 70;
constexpr std::uint32_t kPrecBitAnd = 60;
constexpr std::uint32_t kPrecBitXor = 50;
constexpr std::uint32_t kPrecBitOr = 40;
constexpr std::uint32_t kPrecLogicalAnd = 30;
constexpr std::uint32_t kPrecLogicalOr = 20;
constexpr std::uint32_t kPrecConditional = 17;
constexpr std::uint32_t kPrecAssign = 15;
constexpr std::uint32_t kPrecComma = 12;
constexpr std::uint32_t kPrecGroup = 10;
constexpr std::uint32_t kPrecSubscript = 5;
// The middle of '?:' may hold any expression up to its ':' (a comma included).
constexpr std::uint32_t kPrecConditionalMiddle = 11;

bool CommandMode() {
    return g_expr.mode == kExprCommandMode;
}
bool IsPlain(const TypedValue& v) {
    return (v.flags & kValueLoaded) != 0;
}
bool IsPlainOrAddress(const TypedValue& v) {
    return (v.flags & kValueKinds) != 0;
}

bool Fail(std::int16_t code = kExprSyntaxError) {
    ExprFail(code);
    return true;
}

// The type of a C result from the operands' types.
std::uint32_t MergedType(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t lo = a < b ? a : b;
    const std::uint32_t hi = a < b ? b : a;
    if (hi == kTypeUntyped) return lo;
    if (hi < 3 || lo > 2) return hi;
    return hi - 2 >= lo ? hi : lo;
}

void SetResult(TypedValue& left, const TypedValue& right, std::uint32_t result) {
    if (!CommandMode()) left.type = MergedType(left.type, right.type);
    left.flags = kValueLoaded;
    left.bitField = 0;
    left.value = result;
}

// Writing a result back: mode 3 only, and only into an lvalue. Every lvalue
// comes from a variable record, and none can be found yet.
bool StoreToLvalue(TypedValue&) {
    if (g_expr.mode != kExprCAssignMode) return Fail(kExprAssignNotAllowed);
    return Fail();
}

enum class Operands { Plain, AddressAllowed, LeftAddressAllowed };

bool OperandsAccepted(const TypedValue& left, const TypedValue& right, Operands rule) {
    if (CommandMode()) return true;
    switch (rule) {
        case Operands::Plain:
            return IsPlain(left) && IsPlain(right);
        case Operands::AddressAllowed:
            return IsPlainOrAddress(left) && IsPlainOrAddress(right);
        case Operands::LeftAddressAllowed:
            return IsPlainOrAddress(left) && IsPlain(right);
    }
    return false;
}

using Combine = std::uint32_t (*)(const TypedValue& left, const TypedValue& right);

struct BinaryOp {
    std::uint32_t precedence;
    unsigned length;  // characters of the operator's text
    bool assignable;  // has an op= form
    Operands operands;
    Combine combine;
};

// Applies op to left when it binds tighter than left's limit; true ends the loop.
bool ApplyBinary(TypedValue& left, const BinaryOp& op) {
    const bool opAssign = op.assignable && g_expr.cursor[op.length] == '=';
    std::uint32_t precedence = op.precedence;
    if (opAssign) {
        if (CommandMode()) return Fail();
        if (left.precedence >= 16) return true;
        precedence = kPrecAssign;
    } else if (precedence <= left.precedence) {
        return true;
    }
    g_expr.cursor += op.length + (opAssign ? 1 : 0);
    TypedValue right;
    if (ExprEval(right, precedence) != 0) return true;
    if (!OperandsAccepted(left, right, op.operands)) return Fail();
    if (opAssign) return StoreToLvalue(left);
    SetResult(left, right, op.combine(left, right));
    return false;
}

std::uint32_t Multiply(const TypedValue& l, const TypedValue& r) {
    return r.value == 0 ? 0 : l.value * r.value;
}
std::uint32_t Divide(const TypedValue& l, const TypedValue& r) {
    return r.value == 0 ? 0 : l.value / r.value;
}
std::uint32_t Remainder(const TypedValue& l, const TypedValue& r) {
    return r.value == 0 ? 0 : l.value % r.value;
}
std::uint32_t Add(const TypedValue& l, const TypedValue& r) {
    return l.value + r.value;
}
std::uint32_t Subtract(const TypedValue& l, const TypedValue& r) {
    return l.value - r.value;
}
std::uint32_t ShiftLeft(const TypedValue& l, const TypedValue& r) {
    return l.value << (r.value % 32);
}
std::uint32_t ShiftRight(const TypedValue& l, const TypedValue& r) {
    return l.value >> (r.value % 32);
}
std::uint32_t BitAnd(const TypedValue& l, const TypedValue& r) {
    return l.value & r.value;
}
std::uint32_t BitXor(const TypedValue& l, const TypedValue& r) {
    return l.value ^ r.value;
}
std::uint32_t BitOr(const TypedValue& l, const TypedValue& r) {
    return l.value | r.value;
}
std::uint32_t Equal(const TypedValue& l, const TypedValue& r) {
    return l.value == r.value;
}
std::uint32_t NotEqual(const TypedValue& l, const TypedValue& r) {
    return l.value != r.value;
}

// C compares signed unless an operand is unsigned (or the right one is a char).
bool UnsignedCompare(const TypedValue& l, const TypedValue& r) {
    if (CommandMode()) return true;
    const auto isUnsigned = [](std::uint32_t type) {
        const std::uint32_t base = type & 0x7F;
        return base == 4 || base == 5 || base == 6;
    };
    return isUnsigned(l.type) || isUnsigned(r.type) || (r.type & 0x7F) == 0;
}
int Compare(const TypedValue& l, const TypedValue& r) {
    if (UnsignedCompare(l, r)) return l.value < r.value ? -1 : l.value > r.value ? 1 : 0;
    const auto a = static_cast<std::int32_t>(l.value);
    const auto b = static_cast<std::int32_t>(r.value);
    return a < b ? -1 : a > b ? 1 : 0;
}
std::uint32_t Less(const TypedValue& l, const TypedValue& r) {
    return Compare(l, r) < 0;
}
std::uint32_t LessEqual(const TypedValue& l, const TypedValue& r) {
    return Compare(l, r) <= 0;
}
std::uint32_t Greater(const TypedValue& l, const TypedValue& r) {
    return Compare(l, r) > 0;
}
std::uint32_t GreaterEqual(const TypedValue& l, const TypedValue& r) {
    return Compare(l, r) >= 0;
}

// '&&' and '||': the right side is parsed without effect when the left one
// already decides the result.
bool Logical(TypedValue& left, bool isAnd) {
    const std::uint32_t precedence = isAnd ? kPrecLogicalAnd : kPrecLogicalOr;
    if (precedence <= left.precedence) return true;
    if (!CommandMode() && !IsPlainOrAddress(left)) return Fail();
    g_expr.cursor += 2;
    const bool leftTrue = left.value != 0;
    TypedValue right;
    {
        const ExprNoEffect skip(isAnd ? !leftTrue : leftTrue);
        if (ExprEval(right, precedence) != 0) return true;
    }
    if (!OperandsAccepted(left, right, Operands::AddressAllowed)) return Fail();
    const bool result = isAnd ? leftTrue && right.value != 0 : leftTrue || right.value != 0;
    SetResult(left, right, result ? 1 : 0);
    return false;
}

// '?:' (C modes): the branch that is not taken is parsed without effect.
bool Conditional(TypedValue& left) {
    if (left.precedence > 16) return true;
    if (CommandMode() || !IsPlainOrAddress(left)) return Fail();
    ++g_expr.cursor;
    const bool taken = left.value != 0;
    TypedValue whenTrue;
    TypedValue whenFalse;
    {
        const ExprNoEffect skip(!taken);
        if (ExprEval(whenTrue, kPrecConditionalMiddle) != 0) return true;
    }
    if (*g_expr.cursor != ':') return Fail();
    ++g_expr.cursor;
    {
        const ExprNoEffect skip(taken);
        if (ExprEval(whenFalse, kPrecConditional) != 0) return true;
    }
    const TypedValue& chosen = taken ? whenTrue : whenFalse;
    if (!IsPlainOrAddress(chosen)) return Fail();
    const std::uint32_t limit = left.precedence;
    left = chosen;
    left.flags &= static_cast<std::uint16_t>(~kStorageClassMask);
    left.precedence = limit;
    return false;
}

bool Comma(TypedValue& left) {
    if (kPrecComma <= left.precedence) return true;
    ++g_expr.cursor;
    TypedValue right;
    if (ExprEval(right, kPrecComma) != 0) return true;
    const std::uint32_t limit = left.precedence;
    left = right;
    left.precedence = limit;
    return false;
}

// '=': assignment needs mode 3 and an lvalue on the left.
bool Assign(TypedValue& left) {
    if (left.precedence > kPrecAssign) return true;
    if (g_expr.mode != kExprCAssignMode) return Fail(kExprAssignNotAllowed);
    ++g_expr.cursor;
    TypedValue right;
    if (ExprEval(right, kPrecAssign) != 0) return true;
    return StoreToLvalue(left);
}

// '[': the index up to ']' must be a plain value; the element is found through
// the left operand's array or pointer type, which only variables carry.
bool Subscript(TypedValue&) {
    ++g_expr.cursor;
    TypedValue index;
    if (ExprEval(index, kPrecSubscript) != 0) return true;
    if (*g_expr.cursor != ']' || !IsPlain(index)) return Fail();
    ++g_expr.cursor;
    return Fail();
}

// "++" and "--" assign their result.
bool Increment(TypedValue& value) {
    return StoreToLvalue(value);
}

constexpr BinaryOp kMultiply{kPrecMultiply, 1, true, Operands::Plain, Multiply};
constexpr BinaryOp kDivide{kPrecMultiply, 1, true, Operands::Plain, Divide};
constexpr BinaryOp kRemainder{kPrecMultiply, 1, true, Operands::Plain, Remainder};
constexpr BinaryOp kAdd{kPrecAdd, 1, true, Operands::LeftAddressAllowed, Add};
constexpr BinaryOp kSubtract{kPrecAdd, 1, true, Operands::LeftAddressAllowed, Subtract};
constexpr BinaryOp kShiftLeft{kPrecShift, 2, true, Operands::Plain, ShiftLeft};
constexpr BinaryOp kShiftRight{kPrecShift, 2, true, Operands::Plain, ShiftRight};
constexpr BinaryOp kLess{kPrecRelational, 1, false, Operands::Plain, Less};
constexpr BinaryOp kLessEqual{kPrecRelational, 2, false, Operands::Plain, LessEqual};
constexpr BinaryOp kGreater{kPrecRelational, 1, false, Operands::Plain, Greater};
constexpr BinaryOp kGreaterEqual{kPrecRelational, 2, false, Operands::Plain, GreaterEqual};
constexpr BinaryOp kEqual{kPrecEquality, 2, false, Operands::AddressAllowed, Equal};
constexpr BinaryOp kNotEqual{kPrecEquality, 2, false, Operands::AddressAllowed, NotEqual};
constexpr BinaryOp kBitAnd{kPrecBitAnd, 1, true, Operands::Plain, BitAnd};
constexpr BinaryOp kBitXor{kPrecBitXor, 1, true, Operands::Plain, BitXor};
constexpr BinaryOp kBitOr{kPrecBitOr, 1, true, Operands::Plain, BitOr};

char Next() {
    return g_expr.cursor[1];
}

bool BinaryBang(TypedValue& left) {
    return Next() == '=' ? ApplyBinary(left, kNotEqual) : Fail();
}
bool BinaryPercent(TypedValue& left) {
    return ApplyBinary(left, kRemainder);
}
bool BinaryAmpersand(TypedValue& left) {
    return Next() == '&' ? Logical(left, true) : ApplyBinary(left, kBitAnd);
}
bool BinaryStar(TypedValue& left) {
    return ApplyBinary(left, kMultiply);
}
bool BinaryPlus(TypedValue& left) {
    return Next() == '+' ? Increment(left) : ApplyBinary(left, kAdd);
}
bool BinaryComma(TypedValue& left) {
    return Comma(left);
}
bool BinaryMinus(TypedValue& left) {
    if (Next() == '-') return Increment(left);
    // "->" reaches a member through a pointer, which needs the pointer's type.
    if (Next() == '>') return Fail();
    return ApplyBinary(left, kSubtract);
}
// '.' names a member of a struct value, which only variables carry.
bool BinaryDot(TypedValue&) {
    return Fail();
}
bool BinarySlash(TypedValue& left) {
    return ApplyBinary(left, kDivide);
}
bool EndsOperand(TypedValue&) {
    return true;
}
bool BinaryLess(TypedValue& left) {
    if (Next() == '<') return ApplyBinary(left, kShiftLeft);
    return ApplyBinary(left, Next() == '=' ? kLessEqual : kLess);
}
bool BinaryEquals(TypedValue& left) {
    return Next() == '=' ? ApplyBinary(left, kEqual) : Assign(left);
}
bool BinaryGreater(TypedValue& left) {
    if (Next() == '>') return ApplyBinary(left, kShiftRight);
    return ApplyBinary(left, Next() == '=' ? kGreaterEqual : kGreater);
}
bool NotAnOperator(TypedValue&) {
    return Fail();
}

using BinaryHandler = bool (*)(TypedValue&);

// '!' to '/'.
constexpr std::array<BinaryHandler, 15> kFirstBinary = {
    BinaryBang,      NotAnOperator, NotAnOperator, NotAnOperator, BinaryPercent,
    BinaryAmpersand, NotAnOperator, NotAnOperator, EndsOperand,   BinaryStar,
    BinaryPlus,      BinaryComma,   BinaryMinus,   BinaryDot,     BinarySlash,
};
// ':' to '>'.
constexpr std::array<BinaryHandler, 5> kSecondBinary = {
    EndsOperand, NotAnOperator, BinaryLess, BinaryEquals, BinaryGreater,
};

// Prefix operators parse their operand with the unary precedence.
bool Operand(TypedValue& value) {
    return ExprEval(value, kPrecUnary) == 0;
}

void Negate(TypedValue& value) {
    if (!Operand(value)) return;
    if (!CommandMode() && !IsPlain(value)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    value.value = 0u - value.value;
}

void LogicalNot(TypedValue& value) {
    if (!Operand(value)) return;
    if (!CommandMode() && !IsPlainOrAddress(value)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    value.value = value.value == 0 ? 1 : 0;
    value.flags = kValueLoaded;
    if (!CommandMode()) value.type = kTypeInt;
}

void PrefixBang(TypedValue& value) {
    LogicalNot(value);
}
void PrefixError(TypedValue&) {
    ExprFail(kExprSyntaxError);
}

// '&': the address of an lvalue; every lvalue comes from a variable record.
void PrefixAmpersand(TypedValue& value) {
    if (Operand(value)) ExprFail(kExprSyntaxError);
}

// '(': a group up to its ')'.
void PrefixParen(TypedValue& value) {
    if (ExprEval(value, kPrecGroup) != 0) return;
    if (*g_expr.cursor != ')') {
        ExprFail(kExprSyntaxError);
        return;
    }
    ++g_expr.cursor;
}

// '*': command mode reads the target word at the value; in C mode only a
// pointer can be followed, and pointers need the type table.
void PrefixStar(TypedValue& value) {
    if (!Operand(value)) return;
    if (!CommandMode() || g_exprTarget.readWord == nullptr) {
        ExprFail(kExprSyntaxError);
        return;
    }
    value.value = g_expr.noEffect ? 0 : g_exprTarget.readWord(value.value);
}

// '~' and unary '+' stand only where no binary operator binds them.
bool UnaryAllowedHere(const TypedValue& value) {
    return value.precedence <= kPrecAssign;
}

void PrefixPlus(TypedValue& value) {
    if (*g_expr.cursor == '+') {
        ++g_expr.cursor;
        if (Operand(value)) Increment(value);
        return;
    }
    if (!UnaryAllowedHere(value)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    Operand(value);
}

void PrefixMinus(TypedValue& value) {
    if (*g_expr.cursor == '-') {
        ++g_expr.cursor;
        if (Operand(value)) Increment(value);
        return;
    }
    Negate(value);
}

void BitNot(TypedValue& value) {
    if (!UnaryAllowedHere(value)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    if (!Operand(value)) return;
    if (!CommandMode() && !IsPlain(value)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    value.value = ~value.value;
}

using PrefixHandler = void (*)(TypedValue&);

// '!' to '-'; '$' and the single quote begin primaries.
constexpr std::array<PrefixHandler, 13> kPrefix = {
    PrefixBang,  PrefixError, PrefixError, nullptr,    PrefixError, PrefixAmpersand, nullptr,
    PrefixParen, PrefixError, PrefixStar,  PrefixPlus, PrefixError, PrefixMinus,
};

}  // namespace

bool ExprPrefixOperator(TypedValue& value) {
    const char c = *g_expr.cursor;
    if (c == '~') {
        ++g_expr.cursor;
        BitNot(value);
        return true;
    }
    if (c < '!' || c > '-' || kPrefix[static_cast<std::size_t>(c - '!')] == nullptr) return false;
    ++g_expr.cursor;
    kPrefix[static_cast<std::size_t>(c - '!')](value);
    return true;
}

bool ExprBinaryOperator(TypedValue& left) {
    const char c = *g_expr.cursor;
    if (c >= '!' && c <= '/') return kFirstBinary[static_cast<std::size_t>(c - '!')](left);
    if (c >= ':' && c <= '>') return kSecondBinary[static_cast<std::size_t>(c - ':')](left);
    switch (c) {
        case '?':
            return Conditional(left);
        case '[':
            return Subscript(left);
        case ']':
            return true;
        case '^':
            return ApplyBinary(left, kBitXor);
        case '|':
            return Next() == '|' ? Logical(left, false) : ApplyBinary(left, kBitOr);
        default:
            return Fail();
    }
}
