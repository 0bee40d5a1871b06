// The operator tables: prefix handlers for the characters '!' to '-', binary
// handlers for '!' to '/' and ':' to '>', and the few operators handled beside
// the tables. A binary operator applies when its precedence exceeds the limit of
// the operand being parsed, so equal precedences group to the left.
#include <array>
#include <cstdint>
#include <cstring>

#include "symbols/expr.h"
#include "symbols/expr_parts.h"
#include "symbols/expr_state.h"
#include "symbols/expr_target.h"
#include "symbols/expr_value.h"
#include "symbols/value_types.h"

namespace {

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
constexpr std::uint32_t kPrecComma = 12;
constexpr std::uint32_t kPrecSubscript = 5;
// The middle of '?:' may hold any expression up to its ':' (a comma included).
constexpr std::uint32_t kPrecConditionalMiddle = 11;

bool CommandMode() { return g_expr.mode == kExprCommandMode; }
bool IsPlain(const TypedValue& v) { return (v.flags & kValueLoaded) != 0; }
bool IsPlainOrAddress(const TypedValue& v) { return (v.flags & kValueKinds) != 0; }

bool Fail(std::int16_t code = kExprSyntaxError) {
    ExprFail(code);
    return true;
}

// C's usual arithmetic conversions over 32-bit values: int unless an operand
// is unsigned int (or a pointer); smaller types promote to int. Untyped
// numbers count as int.
bool IsUnsignedOperand(const TypedValue& v) {
    if (v.type == kTypeUntyped) return false;
    const std::uint32_t base = ValScalarBase(v.type);
    return base == 0xFF || base == kBuiltinUint || base == kBuiltinUlong8;
}
bool UnsignedArithmetic(const TypedValue& l, const TypedValue& r) {
    return CommandMode() || IsUnsignedOperand(l) || IsUnsignedOperand(r);
}
std::uint32_t ArithmeticType(const TypedValue& l, const TypedValue& r) {
    if (l.type == kTypeUntyped && r.type == kTypeUntyped) return kTypeUntyped;
    return UnsignedArithmetic(l, r) ? kTypeUint : kTypeInt;
}

void SetResult(TypedValue& left, std::uint32_t type, std::uint32_t result) {
    if (!CommandMode()) left.type = type;
    left.flags = kValueLoaded;
    left.bitField = 0;
    left.value = result;
}

// Writing a result back: mode 3 only, and only into an lvalue.
bool StoreToLvalue(TypedValue& left, const TypedValue& right) {
    if (g_expr.mode != kExprCAssignMode) return Fail(kExprAssignNotAllowed);
    ExprStore(left, right);
    return ExprFailed();
}

enum class Operands { Plain, AddressAllowed, LeftAddressAllowed };

bool OperandsAccepted(const TypedValue& left, const TypedValue& right, Operands rule) {
    if (CommandMode()) return true;
    switch (rule) {
        case Operands::Plain: return IsPlain(left) && IsPlain(right);
        case Operands::AddressAllowed: return IsPlainOrAddress(left) && IsPlainOrAddress(right);
        case Operands::LeftAddressAllowed: return IsPlainOrAddress(left) && IsPlain(right);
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
    enum class Result { kArithmetic, kComparison, kShift } result = Result::kArithmetic;
};

// The type of a plain result: comparisons give int, shifts the promoted left
// operand, the rest the usual arithmetic conversions.
std::uint32_t ResultType(const BinaryOp& op, const TypedValue& l, const TypedValue& r) {
    if (op.result == BinaryOp::Result::kComparison) return kTypeInt;
    if (op.result == BinaryOp::Result::kShift) return IsUnsignedOperand(l) ? kTypeUint : kTypeInt;
    return ArithmeticType(l, r);
}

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
    TypedValue result = left;
    SetResult(result, ResultType(op, left, right), op.combine(left, right));
    if (opAssign) return StoreToLvalue(left, result);
    left.flags = result.flags;
    left.type = result.type;
    left.bitField = 0;
    left.value = result.value;
    return false;
}

std::uint32_t Multiply(const TypedValue& l, const TypedValue& r) { return r.value == 0 ? 0 : l.value * r.value; }
// A right operand of 0 gives 0; the smallest int divided by -1 wraps around.
std::uint32_t Divide(const TypedValue& l, const TypedValue& r) {
    if (r.value == 0) return 0;
    if (UnsignedArithmetic(l, r)) return l.value / r.value;
    const auto a = static_cast<std::int64_t>(static_cast<std::int32_t>(l.value));
    const auto b = static_cast<std::int64_t>(static_cast<std::int32_t>(r.value));
    return static_cast<std::uint32_t>(a / b);
}
std::uint32_t Remainder(const TypedValue& l, const TypedValue& r) {
    if (r.value == 0) return 0;
    if (UnsignedArithmetic(l, r)) return l.value % r.value;
    const auto a = static_cast<std::int64_t>(static_cast<std::int32_t>(l.value));
    const auto b = static_cast<std::int64_t>(static_cast<std::int32_t>(r.value));
    return static_cast<std::uint32_t>(a % b);
}
std::uint32_t Add(const TypedValue& l, const TypedValue& r) { return l.value + r.value; }
std::uint32_t Subtract(const TypedValue& l, const TypedValue& r) { return l.value - r.value; }
std::uint32_t ShiftLeft(const TypedValue& l, const TypedValue& r) { return l.value << (r.value % 32); }
// Logical in command mode and for unsigned left operands, arithmetic for signed ones.
std::uint32_t ShiftRight(const TypedValue& l, const TypedValue& r) {
    const std::uint32_t count = r.value % 32;
    if (CommandMode() || IsUnsignedOperand(l)) return l.value >> count;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(l.value) >> count);
}
std::uint32_t BitAnd(const TypedValue& l, const TypedValue& r) { return l.value & r.value; }
std::uint32_t BitXor(const TypedValue& l, const TypedValue& r) { return l.value ^ r.value; }
std::uint32_t BitOr(const TypedValue& l, const TypedValue& r) { return l.value | r.value; }
std::uint32_t Equal(const TypedValue& l, const TypedValue& r) { return l.value == r.value; }
std::uint32_t NotEqual(const TypedValue& l, const TypedValue& r) { return l.value != r.value; }

int Compare(const TypedValue& l, const TypedValue& r) {
    if (UnsignedArithmetic(l, r)) return l.value < r.value ? -1 : l.value > r.value ? 1 : 0;
    const auto a = static_cast<std::int32_t>(l.value);
    const auto b = static_cast<std::int32_t>(r.value);
    return a < b ? -1 : a > b ? 1 : 0;
}
std::uint32_t Less(const TypedValue& l, const TypedValue& r) { return Compare(l, r) < 0; }
std::uint32_t LessEqual(const TypedValue& l, const TypedValue& r) { return Compare(l, r) <= 0; }
std::uint32_t Greater(const TypedValue& l, const TypedValue& r) { return Compare(l, r) > 0; }
std::uint32_t GreaterEqual(const TypedValue& l, const TypedValue& r) { return Compare(l, r) >= 0; }

constexpr BinaryOp kMultiply{kPrecMultiply, 1, true, Operands::Plain, Multiply};
constexpr BinaryOp kDivide{kPrecMultiply, 1, true, Operands::Plain, Divide};
constexpr BinaryOp kRemainder{kPrecMultiply, 1, true, Operands::Plain, Remainder};
constexpr BinaryOp kAdd{kPrecAdd, 1, true, Operands::LeftAddressAllowed, Add};
constexpr BinaryOp kSubtract{kPrecAdd, 1, true, Operands::LeftAddressAllowed, Subtract};
constexpr BinaryOp kShiftLeft{kPrecShift, 2, true, Operands::Plain, ShiftLeft, BinaryOp::Result::kShift};
constexpr BinaryOp kShiftRight{kPrecShift, 2, true, Operands::Plain, ShiftRight, BinaryOp::Result::kShift};
constexpr BinaryOp kLess{kPrecRelational, 1, false, Operands::Plain, Less, BinaryOp::Result::kComparison};
constexpr BinaryOp kLessEqual{kPrecRelational, 2, false, Operands::Plain, LessEqual, BinaryOp::Result::kComparison};
constexpr BinaryOp kGreater{kPrecRelational, 1, false, Operands::Plain, Greater, BinaryOp::Result::kComparison};
constexpr BinaryOp kGreaterEqual{
    kPrecRelational, 2, false, Operands::Plain, GreaterEqual, BinaryOp::Result::kComparison};
constexpr BinaryOp kEqual{kPrecEquality, 2, false, Operands::AddressAllowed, Equal, BinaryOp::Result::kComparison};
constexpr BinaryOp kNotEqual{
    kPrecEquality, 2, false, Operands::AddressAllowed, NotEqual, BinaryOp::Result::kComparison};
constexpr BinaryOp kBitAnd{kPrecBitAnd, 1, true, Operands::Plain, BitAnd};
constexpr BinaryOp kBitXor{kPrecBitXor, 1, true, Operands::Plain, BitXor};
constexpr BinaryOp kBitOr{kPrecBitOr, 1, true, Operands::Plain, BitOr};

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
    SetResult(left, kTypeInt, result ? 1 : 0);
    return false;
}

// '?:' (C modes): the branch that is not taken is parsed without effect.
bool Conditional(TypedValue& left) {
    if (left.precedence >= kPrecConditional) return true;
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
        // An assignment may stand in the false branch too, as in 0?a=1:b=2.
        if (ExprEval(whenFalse, kPrecAssign - 1) != 0) return true;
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

// '=': assignment needs mode 3 and an lvalue on the left. A float or double
// takes a constant written in the text or another float or double variable.
bool Assign(TypedValue& left) {
    if (left.precedence > kPrecAssign) return true;
    if (g_expr.mode != kExprCAssignMode) return Fail(kExprAssignNotAllowed);
    ++g_expr.cursor;
    if (ExprIsLvalue(left) && ExprIsFloating(left)) {
        ExprSkipBlanks();
        double constant = 0;
        const char* end = nullptr;
        if (ExprFloatConstant(g_expr.cursor, constant, end)) {
            g_expr.cursor = end;
            ExprStoreFloat(left, constant);
            return ExprFailed();
        }
        TypedValue right;
        if (ExprEval(right, kPrecAssign) != 0) return true;
        if (!ExprIsLvalue(right) || !ExprIsFloating(right)) return Fail();
        std::uint8_t bytes[8] = {};
        ExprReadStorage(right, bytes, ValTypeSize(right.type));
        double copied = 0;
        if (ValTypeSize(right.type) == 4) {
            float f = 0;
            std::memcpy(&f, bytes, 4);
            copied = f;
        } else {
            std::memcpy(&copied, bytes, 8);
        }
        ExprStoreFloat(left, copied);
        return ExprFailed();
    }
    TypedValue right;
    if (ExprEval(right, kPrecAssign) != 0) return true;
    return StoreToLvalue(left, right);
}

// '[': the index up to ']' must be a plain value; the left operand moves to
// that element.
bool Subscript(TypedValue& left) {
    ++g_expr.cursor;
    TypedValue index;
    if (ExprEval(index, kPrecSubscript) != 0) return true;
    if (*g_expr.cursor != ']' || !IsPlain(index)) return Fail();
    ++g_expr.cursor;
    if (CommandMode()) return Fail();
    ExprElement(left, static_cast<std::int32_t>(index.value));
    return ExprFailed();
}

// '.' and "->": the member named behind the operator.
bool Member(TypedValue& left, bool throughPointer) {
    g_expr.cursor += throughPointer ? 2 : 1;
    if (CommandMode()) return Fail();
    if (throughPointer) {
        ExprDereference(left);
        if (ExprFailed()) return true;
    }
    if ((left.flags & kValueAddress) == 0 || ValDescribe(left.type).kind != ValKind::kStruct) return Fail();
    ExprMember(left, left.type, left.value);
    return ExprFailed();
}

// '+' and '-' in C mode: an address value on the left steps by its element
// size (an array decays to a pointer to its element); pointer minus pointer
// counts elements.
bool AddSubtract(TypedValue& left, bool subtract) {
    const BinaryOp& op = subtract ? kSubtract : kAdd;
    if (CommandMode() || (left.flags & kValueAddress) == 0) return ApplyBinary(left, op);
    const bool opAssign = g_expr.cursor[1] == '=';
    if (opAssign ? left.precedence >= 16 : kPrecAdd <= left.precedence) return true;
    g_expr.cursor += opAssign ? 2 : 1;
    TypedValue right;
    if (ExprEval(right, opAssign ? kPrecAssign : kPrecAdd) != 0) return true;
    const std::uint32_t step = ExprStepSize(left);
    if (step == 0) return Fail();
    if (subtract && (right.flags & kValueAddress) != 0 && !opAssign) {
        if (ExprStepSize(right) != step) return Fail();
        const auto difference = static_cast<std::int32_t>(left.value - right.value);
        SetResult(left, kTypeInt, static_cast<std::uint32_t>(difference / static_cast<std::int32_t>(step)));
        return false;
    }
    if (!IsPlain(right)) return Fail();
    std::uint32_t pointerType = left.type;
    if (ValDescribe(left.type).kind == ValKind::kArray) {
        pointerType = ExprPointerType(ValTargetType(left.type));
        if (ExprFailed()) return true;
    }
    const std::uint32_t delta = right.value * step;
    TypedValue result;
    result.flags = kValueAddress;
    result.type = pointerType;
    result.value = subtract ? left.value - delta : left.value + delta;
    if (opAssign) return StoreToLvalue(left, result);
    const std::uint32_t limit = left.precedence;
    left = result;
    left.precedence = limit;
    return false;
}

// "++" and "--": add or subtract 1 (scaled for pointers) and store; a postfix
// form leaves the old value as the expression's value.
bool Increment(TypedValue& value, bool decrement, bool postfix) {
    if (g_expr.mode != kExprCAssignMode) return Fail(kExprAssignNotAllowed);
    if (!IsPlainOrAddress(value) || !ExprIsLvalue(value)) return Fail();
    std::uint32_t step = 1;
    if ((value.flags & kValueAddress) != 0) {
        step = ExprStepSize(value);
        if (step == 0 || ValDescribe(value.type).kind != ValKind::kPointer) return Fail();
    }
    const TypedValue old = value;
    TypedValue updated = value;
    updated.value = decrement ? value.value - step : value.value + step;
    ExprStore(value, updated);
    if (ExprFailed()) return true;
    if (postfix) {
        const std::uint32_t limit = value.precedence;
        value = old;
        value.flags &= static_cast<std::uint16_t>(~kStorageClassMask);
        value.precedence = limit;
    }
    return false;
}

char Next() { return g_expr.cursor[1]; }

bool BinaryBang(TypedValue& left) { return Next() == '=' ? ApplyBinary(left, kNotEqual) : Fail(); }
bool BinaryPercent(TypedValue& left) { return ApplyBinary(left, kRemainder); }
bool BinaryAmpersand(TypedValue& left) { return Next() == '&' ? Logical(left, true) : ApplyBinary(left, kBitAnd); }
bool BinaryStar(TypedValue& left) { return ApplyBinary(left, kMultiply); }
bool PostfixStep(TypedValue& left, bool decrement) {
    g_expr.cursor += 2;
    return Increment(left, decrement, true);
}
bool BinaryPlus(TypedValue& left) { return Next() == '+' ? PostfixStep(left, false) : AddSubtract(left, false); }
bool BinaryComma(TypedValue& left) { return Comma(left); }
bool BinaryMinus(TypedValue& left) {
    if (Next() == '-') return PostfixStep(left, true);
    if (Next() == '>') return Member(left, true);
    return AddSubtract(left, true);
}
bool BinaryDot(TypedValue& left) { return Member(left, false); }
bool BinarySlash(TypedValue& left) { return ApplyBinary(left, kDivide); }
bool EndsOperand(TypedValue&) { return true; }
bool BinaryLess(TypedValue& left) {
    if (Next() == '<') return ApplyBinary(left, kShiftLeft);
    return ApplyBinary(left, Next() == '=' ? kLessEqual : kLess);
}
bool BinaryEquals(TypedValue& left) { return Next() == '=' ? ApplyBinary(left, kEqual) : Assign(left); }
bool BinaryGreater(TypedValue& left) {
    if (Next() == '>') return ApplyBinary(left, kShiftRight);
    return ApplyBinary(left, Next() == '=' ? kGreaterEqual : kGreater);
}
bool NotAnOperator(TypedValue&) { return Fail(); }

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
bool Operand(TypedValue& value) { return ExprEval(value, kPrecUnary) == 0; }

void Negate(TypedValue& value) {
    if (!Operand(value)) return;
    if (!CommandMode() && !IsPlain(value)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    SetResult(value, ArithmeticType(value, value), 0u - value.value);
}

void LogicalNot(TypedValue& value) {
    if (!Operand(value)) return;
    if (!CommandMode() && !IsPlainOrAddress(value)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    SetResult(value, kTypeInt, value.value == 0 ? 1 : 0);
}

void PrefixBang(TypedValue& value) { LogicalNot(value); }
void PrefixError(TypedValue&) { ExprFail(kExprSyntaxError); }

// '&': the address of an lvalue in memory, as a pointer to its type.
void PrefixAmpersand(TypedValue& value) {
    if (!Operand(value)) return;
    if (CommandMode() || !ExprIsLvalue(value) || ExprIsRegisterVariable(value) || value.bitField != 0) {
        ExprFail(kExprSyntaxError);
        return;
    }
    const std::uint32_t type = ExprPointerType(value.type);
    if (ExprFailed()) return;
    const std::uint32_t address = value.location;
    value.flags = kValueAddress;
    value.type = type;
    value.value = address;
    value.bitField = 0;
}

// '(': a cast in C mode when a type follows, else a group up to its ')'.
void PrefixParen(TypedValue& value) {
    std::uint32_t type = 0;
    if (!CommandMode() && ExprCastType(type)) {
        if (ExprFailed() || !Operand(value)) return;
        ExprApplyCast(value, type);
        return;
    }
    if (ExprEval(value, kPrecGroup) != 0) return;
    if (*g_expr.cursor != ')') {
        ExprFail(kExprSyntaxError);
        return;
    }
    ++g_expr.cursor;
}

// '*': command mode reads the target word at the value; C mode follows the
// pointer.
void PrefixStar(TypedValue& value) {
    if (!Operand(value)) return;
    if (!CommandMode()) {
        ExprDereference(value);
        return;
    }
    if (g_exprTarget.readWord == nullptr) {
        ExprFail(kExprSyntaxError);
        return;
    }
    value.value = g_expr.noEffect ? 0 : g_exprTarget.readWord(value.value);
}

// '~' and unary '+' stand only where no binary operator binds them.
bool UnaryAllowedHere(const TypedValue& value) { return value.precedence <= kPrecAssign; }

void PrefixStep(TypedValue& value, bool decrement) {
    ++g_expr.cursor;
    if (Operand(value)) Increment(value, decrement, false);
}

void PrefixPlus(TypedValue& value) {
    if (*g_expr.cursor == '+') {
        PrefixStep(value, false);
        return;
    }
    if (!UnaryAllowedHere(value)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    if (Operand(value) && !CommandMode() && !IsPlain(value)) ExprFail(kExprSyntaxError);
}

void PrefixMinus(TypedValue& value) {
    if (*g_expr.cursor == '-') {
        PrefixStep(value, true);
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
    SetResult(value, ArithmeticType(value, value), ~value.value);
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
        case '?': return Conditional(left);
        case '[': return Subscript(left);
        case ']': return true;
        case '^': return ApplyBinary(left, kBitXor);
        case '|': return Next() == '|' ? Logical(left, false) : ApplyBinary(left, kBitOr);
        default: return Fail();
    }
}
