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

// A higher number binds tighter. In 2+3*4 the right side of '+' is parsed with limit 100, so '*'
// at 110 is taken inside it; in 2*3+4 the limit is 110, so '+' is left to the outer loop.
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
// Lies below the comma, so an index may be a comma expression. ExprEval also reports an error when
// the text ends under a limit from 1 to 10, which catches a lost ']'.
constexpr std::uint32_t kPrecSubscript = 5;
// The middle of '?:' may hold any expression up to its ':' (a comma included).
constexpr std::uint32_t kPrecConditionalMiddle = 11;

bool CommandMode() { return g_expr.mode == kExprCommandMode; }
bool IsPlain(const TypedValue& v) { return (v.flags & kValueLoaded) != 0; }
bool IsPlainOrAddress(const TypedValue& v) { return (v.flags & kValueKinds) != 0; }

// Returns true because that ends the operator loop, so a handler can report an error and stop in
// one statement.
bool Fail(std::int16_t code = kExprSyntaxError) {
    ExprFail(code);
    return true;
}

// C's usual arithmetic conversions: int unless an operand is unsigned int
// (or a pointer); smaller types promote to int; an 8-byte operand makes the
// arithmetic 64-bit, unsigned when an operand is unsigned long long (long
// long holds every unsigned int). Untyped numbers count as int.
bool IsUnsignedOperand(const TypedValue& v) {
    if (v.type == kTypeUntyped) return false;
    const std::uint32_t base = ValScalarBase(v.type);
    return base == 0xFF || base == kBuiltinUint || base == kBuiltinUlong8;
}

// How a binary operator computes: in 64 bits or 32, signed or not.
struct Arithmetic {
    // The defaults are the command mode arithmetic: 32 bits, unsigned.
    bool wide = false;
    bool isUnsigned = true;
};

// Signedness is settled for both operands together: int -1 < unsigned 1 compares 0xFFFFFFFF with 1
// and is false.
Arithmetic ArithmeticOf(const TypedValue& l, const TypedValue& r) {
    if (CommandMode()) return {};
    if (ExprTypeIsWide(l.type) || ExprTypeIsWide(r.type)) {
        const auto ulong8 = [](const TypedValue& v) {
            return ExprTypeIsWide(v.type) && ValScalarBase(v.type) == kBuiltinUlong8;
        };
        return {true, ulong8(l) || ulong8(r)};
    }
    return {false, IsUnsignedOperand(l) || IsUnsignedOperand(r)};
}
// Shifts take the promoted type of their left operand alone.
Arithmetic ShiftArithmeticOf(const TypedValue& l) {
    if (CommandMode()) return {};
    // The count's type has no say, so an int -8 shifted right by an unsigned 1 stays signed and
    // gives -4.
    return {ExprTypeIsWide(l.type), IsUnsignedOperand(l)};
}

std::uint32_t TypeOf(const Arithmetic& a) {
    if (a.wide) return a.isUnsigned ? kTypeUlong8 : kTypeLong8;
    return a.isUnsigned ? kTypeUint : kTypeInt;
}
std::uint32_t ArithmeticType(const TypedValue& l, const TypedValue& r) {
    // Arithmetic on two literals stays untyped, although ArithmeticOf computes it as signed
    // 32-bit.
    if (l.type == kTypeUntyped && r.type == kTypeUntyped) return kTypeUntyped;
    return TypeOf(ArithmeticOf(l, r));
}

// An operand converted to the arithmetic's width.
std::uint64_t Converted(const TypedValue& v, const Arithmetic& a) {
    // A 32-bit operand is held zero-extended, so int -1 travels as 0xFFFFFFFF until Signed
    // restores its sign. Handlers that depend on the sign must go through Signed.
    return a.wide ? ExprWidened(v) : static_cast<std::uint32_t>(v.value);
}
std::int64_t Signed(std::uint64_t value, const Arithmetic& a) {
    return a.wide ? static_cast<std::int64_t>(value) : static_cast<std::int32_t>(value);
}

// Results of 8-byte types keep all 64 bits, all others the low 32.
void SetResult(TypedValue& left, std::uint32_t type, std::uint64_t result) {
    if (!CommandMode()) left.type = type;
    left.flags = kValueLoaded;
    left.bitField = 0;
    left.value = !CommandMode() && ExprTypeIsWide(type) ? result : static_cast<std::uint32_t>(result);
}

// Writing a result back: mode 3 only, and only into an lvalue.
bool StoreToLvalue(TypedValue& left, const TypedValue& right) {
    if (g_expr.mode != kExprCAssignMode) return Fail(kExprAssignNotAllowed);
    // A refused or failed store shows up in the error flag, which becomes the return value and
    // ends the loop.
    ExprStore(left, right);
    return ExprFailed();
}

// Which operands may be addresses: none for multiplication, shifts and bit operators, both for
// comparisons, the left one for '+' and '-'.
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

using Combine = std::uint64_t (*)(std::uint64_t a, std::uint64_t b, const Arithmetic& how);

// The length leaves out the '=' of an op= form. The result kind decides whether the type comes
// from both operands, from the left one alone, or is int.
struct BinaryOp {
    std::uint32_t precedence;
    unsigned length;  // characters of the operator's text
    bool assignable;  // has an op= form
    Operands operands;
    Combine combine;
    enum class Result { kArithmetic, kComparison, kShift } result = Result::kArithmetic;
};

// Applies op to left when it binds tighter than left's limit; true ends the loop.
bool ApplyBinary(TypedValue& left, const BinaryOp& op) {
    // Looks right behind the operator's text: for "<<=" the length is 2 and character 2 is '='.
    // Operators that are not assignable never take a following '=' as part of themselves.
    const bool opAssign = op.assignable && g_expr.cursor[op.length] == '=';
    std::uint32_t precedence = op.precedence;
    if (opAssign) {
        if (CommandMode()) return Fail();
        // Under a limit of 16 or more the op= form is left for the outer loop, with the cursor
        // still on it.
        if (left.precedence >= 16) return true;
        precedence = kPrecAssign;
    } else if (precedence <= left.precedence) {
        return true;
    }
    g_expr.cursor += op.length + (opAssign ? 1 : 0);
    TypedValue right;
    // The operator's own precedence is the limit for the right side. For an op= form that is the
    // low assignment precedence, so a*=2+3 multiplies by 5.
    if (ExprEval(right, precedence) != 0) return true;
    if (!OperandsAccepted(left, right, op.operands)) return Fail();
    const bool shift = op.result == BinaryOp::Result::kShift;
    const Arithmetic how = shift ? ShiftArithmeticOf(left) : ArithmeticOf(left, right);
    // Comparisons give int, shifts the promoted left operand, the rest the
    // usual arithmetic conversions.
    std::uint32_t type = kTypeInt;
    if (shift) type = TypeOf(how);
    if (op.result == BinaryOp::Result::kArithmetic) type = ArithmeticType(left, right);
    const std::uint64_t a = Converted(left, how);
    // A shift count is a plain number whatever its type.
    const std::uint64_t b = shift ? right.value : Converted(right, how);
    // The result is built in a copy because left must keep its storage class and location for the
    // store below.
    TypedValue result = left;
    SetResult(result, type, op.combine(a, b, how));
    if (opAssign) return StoreToLvalue(left, result);
    left.flags = result.flags;
    left.type = result.type;
    left.bitField = 0;
    left.value = result.value;
    return false;
}

constexpr std::int64_t kInt64Min = static_cast<std::int64_t>(0x8000000000000000ull);

// Products, sums and differences have the same low bits signed or unsigned, so these handlers
// ignore the arithmetic; SetResult cuts a 32-bit result.
std::uint64_t Multiply(std::uint64_t a, std::uint64_t b, const Arithmetic&) { return a * b; }
// A right operand of 0 gives 0; the smallest integer divided by -1 wraps around.
std::uint64_t Divide(std::uint64_t a, std::uint64_t b, const Arithmetic& how) {
    if (b == 0) return 0;
    if (how.isUnsigned) return a / b;
    const std::int64_t x = Signed(a, how), y = Signed(b, how);
    // This division is undefined in C++ and can trap. The 32-bit case needs no such test: Signed
    // widens to 64 bits, so -2147483648 / -1 gives 2147483648, which SetResult stores as
    // 0x80000000.
    if (x == kInt64Min && y == -1) return a;
    return static_cast<std::uint64_t>(x / y);
}
std::uint64_t Remainder(std::uint64_t a, std::uint64_t b, const Arithmetic& how) {
    if (b == 0) return 0;
    if (how.isUnsigned) return a % b;
    const std::int64_t x = Signed(a, how), y = Signed(b, how);
    // The remainder by -1 is 0 for any dividend, and returning early avoids the undefined case of
    // the smallest 64-bit integer.
    if (y == -1) return 0;
    return static_cast<std::uint64_t>(x % y);
}
std::uint64_t Add(std::uint64_t a, std::uint64_t b, const Arithmetic&) { return a + b; }
std::uint64_t Subtract(std::uint64_t a, std::uint64_t b, const Arithmetic&) { return a - b; }
// Reduces the count to the operand width, since C++ leaves larger shifts undefined: 1 << 33 in 32
// bits shifts by 1 and gives 2.
std::uint32_t ShiftCount(std::uint64_t b, const Arithmetic& how) {
    return static_cast<std::uint32_t>(b % (how.wide ? 64 : 32));
}
std::uint64_t ShiftLeft(std::uint64_t a, std::uint64_t b, const Arithmetic& how) { return a << ShiftCount(b, how); }
// Logical in command mode and for unsigned left operands, arithmetic for signed ones.
std::uint64_t ShiftRight(std::uint64_t a, std::uint64_t b, const Arithmetic& how) {
    const std::uint32_t count = ShiftCount(b, how);
    if (how.isUnsigned) return a >> count;
    // Signed extends the sign to 64 bits first, so 0xFFFFFFF8 >> 1 gives 0xFFFFFFFC; the unsigned
    // branch gives 0x7FFFFFFC.
    return static_cast<std::uint64_t>(Signed(a, how) >> count);
}
std::uint64_t BitAnd(std::uint64_t a, std::uint64_t b, const Arithmetic&) { return a & b; }
std::uint64_t BitXor(std::uint64_t a, std::uint64_t b, const Arithmetic&) { return a ^ b; }
std::uint64_t BitOr(std::uint64_t a, std::uint64_t b, const Arithmetic&) { return a | b; }
// Equality needs no sign handling, because both operands were converted by the same rule.
std::uint64_t Equal(std::uint64_t a, std::uint64_t b, const Arithmetic&) { return a == b; }
std::uint64_t NotEqual(std::uint64_t a, std::uint64_t b, const Arithmetic&) { return a != b; }

// Gives -1, 0 or 1; the four relational handlers test that against 0, so signedness is decided in
// one place.
int Compare(std::uint64_t a, std::uint64_t b, const Arithmetic& how) {
    if (how.isUnsigned) return a < b ? -1 : a > b ? 1 : 0;
    const std::int64_t x = Signed(a, how), y = Signed(b, how);
    return x < y ? -1 : x > y ? 1 : 0;
}
std::uint64_t Less(std::uint64_t a, std::uint64_t b, const Arithmetic& how) { return Compare(a, b, how) < 0; }
std::uint64_t LessEqual(std::uint64_t a, std::uint64_t b, const Arithmetic& how) { return Compare(a, b, how) <= 0; }
std::uint64_t Greater(std::uint64_t a, std::uint64_t b, const Arithmetic& how) { return Compare(a, b, how) > 0; }
std::uint64_t GreaterEqual(std::uint64_t a, std::uint64_t b, const Arithmetic& how) { return Compare(a, b, how) >= 0; }

// Rows hold precedence, text length, whether an op= form exists, the operand rule and the handler.
// The result kind is named only where it is not the usual arithmetic.
constexpr BinaryOp kMultiply{kPrecMultiply, 1, true, Operands::Plain, Multiply};
constexpr BinaryOp kDivide{kPrecMultiply, 1, true, Operands::Plain, Divide};
constexpr BinaryOp kRemainder{kPrecMultiply, 1, true, Operands::Plain, Remainder};
constexpr BinaryOp kAdd{kPrecAdd, 1, true, Operands::LeftAddressAllowed, Add};
constexpr BinaryOp kSubtract{kPrecAdd, 1, true, Operands::LeftAddressAllowed, Subtract};
constexpr BinaryOp kShiftLeft{kPrecShift, 2, true, Operands::Plain, ShiftLeft, BinaryOp::Result::kShift};
constexpr BinaryOp kShiftRight{kPrecShift, 2, true, Operands::Plain, ShiftRight, BinaryOp::Result::kShift};
constexpr BinaryOp kLess{kPrecRelational, 1, false, Operands::AddressAllowed, Less, BinaryOp::Result::kComparison};
constexpr BinaryOp kLessEqual{kPrecRelational,          2,         false,
                              Operands::AddressAllowed, LessEqual, BinaryOp::Result::kComparison};
constexpr BinaryOp kGreater{kPrecRelational,          1,       false,
                            Operands::AddressAllowed, Greater, BinaryOp::Result::kComparison};
constexpr BinaryOp kGreaterEqual{
    kPrecRelational, 2, false, Operands::AddressAllowed, GreaterEqual, BinaryOp::Result::kComparison};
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
        // The right side is parsed even when it cannot matter, because the cursor has to get
        // behind it and its syntax errors still count. The block ends the guard before parsing
        // goes on.
        const ExprNoEffect skip(isAnd ? !leftTrue : leftTrue);
        if (ExprEval(right, precedence) != 0) return true;
    }
    if (!OperandsAccepted(left, right, Operands::AddressAllowed)) return Fail();
    // Both operators yield 1 or 0 of type int, not the deciding operand.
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
        // The limit 11 admits a comma at 12. The parse stops at ':' because the operator table
        // ends an operand there without consuming it.
        if (ExprEval(whenTrue, kPrecConditionalMiddle) != 0) return true;
    }
    if (*g_expr.cursor != ':') return Fail();
    ++g_expr.cursor;
    {
        // The limit of this branch is below that of '?:', so in a?b:c?d:e the second conditional
        // belongs to the false branch.
        const ExprNoEffect skip(taken);
        // An assignment may stand in the false branch too, as in 0?a=1:b=2.
        if (ExprEval(whenFalse, kPrecAssign - 1) != 0) return true;
    }
    const TypedValue& chosen = taken ? whenTrue : whenFalse;
    if (!IsPlainOrAddress(chosen)) return Fail();
    // Copying the chosen branch also overwrites the precedence, so the limit is saved and put
    // back; otherwise the loop in ExprEval would go on with a foreign limit.
    const std::uint32_t limit = left.precedence;
    left = chosen;
    // The result is a value and no longer names storage.
    left.flags &= static_cast<std::uint16_t>(~kStorageClassMask);
    left.precedence = limit;
    return false;
}

// The left operand has already been evaluated, effects included, and is replaced by the right one.
// Operands parsed with a limit of 12 or more stop at the comma.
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
    // The comparison is strict: a right side parsed at the assignment precedence still accepts
    // '=', so a=b=1 stores into b first.
    if (left.precedence > kPrecAssign) return true;
    if (g_expr.mode != kExprCAssignMode) return Fail(kExprAssignNotAllowed);
    ++g_expr.cursor;
    if (ExprIsLvalue(left) && ExprIsFloating(left)) {
        ExprSkipBlanks();
        double constant = 0;
        const char* end = nullptr;
        // Tried before the expression parser and accepted only when the constant ends the operand.
        // Anything else, such as another variable, is parsed below.
        if (ExprFloatConstant(g_expr.cursor, constant, end)) {
            g_expr.cursor = end;
            ExprStoreFloat(left, constant);
            return ExprFailed();
        }
        TypedValue right;
        if (ExprEval(right, kPrecAssign) != 0) return true;
        if (!ExprIsLvalue(right) || !ExprIsFloating(right)) return Fail();
        // Eight bytes hold a float or a double. The raw storage is read instead of using the
        // parsed value.
        std::uint8_t bytes[8] = {};
        ExprReadStorage(right, bytes, ValTypeSize(right.type));
        double copied = 0;
        // ExprStoreFloat is given a double, so a 4-byte source is widened first; memcpy
        // reinterprets the bits without an aliasing problem.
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
    // There is no precedence test, so a subscript binds to the operand just parsed under any
    // limit: -a[1] negates the element.
    ++g_expr.cursor;
    TypedValue index;
    if (ExprEval(index, kPrecSubscript) != 0) return true;
    if (*g_expr.cursor != ']' || !IsPlain(index)) return Fail();
    ++g_expr.cursor;
    if (CommandMode()) return Fail();
    // The low 32 bits count as signed, so an index of 0xFFFFFFFF means -1, the element before.
    ExprElement(left, static_cast<std::int32_t>(index.value));
    return ExprFailed();
}

// '.' and "->": the member named behind the operator.
bool Member(TypedValue& left, bool throughPointer) {
    g_expr.cursor += throughPointer ? 2 : 1;
    if (CommandMode()) return Fail();
    if (throughPointer) {
        // After following the pointer, "->" is handled exactly like '.'.
        ExprDereference(left);
        if (ExprFailed()) return true;
    }
    // The left side must be an address value or a composite object, and its type a struct; its
    // value then serves as the base address for the member.
    const bool whole = (left.flags & kValueAddress) != 0 || ExprIsComposite(left);
    if (!whole || ValDescribe(left.type).kind != ValKind::kStruct) return Fail();
    ExprMember(left, left.type, static_cast<std::uint32_t>(left.value));
    return ExprFailed();
}

// '+' and '-' in C mode: an address value on the left steps by its element
// size (an array decays to a pointer to its element); pointer minus pointer
// counts elements.
bool AddSubtract(TypedValue& left, bool subtract) {
    const BinaryOp& op = subtract ? kSubtract : kAdd;
    // Everything but an address on the left is ordinary arithmetic. The path below repeats
    // ApplyBinary's precedence tests because it parses its own right side.
    if (CommandMode() || (left.flags & kValueAddress) == 0) return ApplyBinary(left, op);
    const bool opAssign = g_expr.cursor[1] == '=';
    if (opAssign ? left.precedence >= 16 : kPrecAdd <= left.precedence) return true;
    g_expr.cursor += opAssign ? 2 : 1;
    TypedValue right;
    if (ExprEval(right, opAssign ? kPrecAssign : kPrecAdd) != 0) return true;
    const std::uint32_t step = ExprStepSize(left);
    // An element without a size cannot be stepped over or counted.
    if (step == 0) return Fail();
    if (subtract && (right.flags & kValueAddress) != 0 && !opAssign) {
        // Compares the element sizes, not the types. With a step of 4, 0x1000 - 0x1008 gives -8 /
        // 4 = -2, hence the signed division.
        if (ExprStepSize(right) != step) return Fail();
        const auto difference = static_cast<std::int32_t>(left.value - right.value);
        SetResult(left, kTypeInt, static_cast<std::uint32_t>(difference / static_cast<std::int32_t>(step)));
        return false;
    }
    if (!IsPlain(right)) return Fail();
    std::uint32_t pointerType = left.type;
    if (ValDescribe(left.type).kind == ValKind::kArray) {
        // Making the pointer type can fail, for instance when the type table is full, so the error
        // flag is checked before the type is used.
        pointerType = ExprPointerType(ValTargetType(left.type));
        if (ExprFailed()) return true;
    }
    // Computed modulo 2^32: 0x1000 plus 3 with step 4 gives 0x100C, and plus -1 adds 0xFFFFFFFC
    // and gives 0xFFC.
    const auto delta = static_cast<std::uint32_t>(right.value) * step;
    const auto address = static_cast<std::uint32_t>(left.value);
    TypedValue result;
    result.flags = kValueAddress;
    result.type = pointerType;
    result.value = subtract ? address - delta : address + delta;
    // left still describes the pointer variable here, since the sum was built in a separate value.
    if (opAssign) return StoreToLvalue(left, result);
    const std::uint32_t limit = left.precedence;
    left = result;
    left.precedence = limit;
    return false;
}

// "++" and "--": add or subtract 1 (scaled for pointers) and store; a postfix
// form leaves the old value as the expression's value.
bool Increment(TypedValue& value, bool decrement, bool postfix) {
    // Tested before the operand, so stepping anything outside assignment mode reports the
    // assignment error and not a syntax error.
    if (g_expr.mode != kExprCAssignMode) return Fail(kExprAssignNotAllowed);
    if (!IsPlainOrAddress(value) || !ExprIsLvalue(value)) return Fail();
    std::uint32_t step = 1;
    if ((value.flags & kValueAddress) != 0) {
        step = ExprStepSize(value);
        // An array is an address value too, but only a pointer variable can be moved.
        if (step == 0 || ValDescribe(value.type).kind != ValKind::kPointer) return Fail();
    }
    // Saved before the store so that the postfix form can hand back the value from before the
    // step.
    const TypedValue old = value;
    TypedValue updated = value;
    updated.value = decrement ? value.value - step : value.value + step;
    // Values that are not 8 bytes wide wrap at 32 bits: 0xFFFFFFFF plus 1 becomes 0.
    if (!ExprTypeIsWide(value.type)) updated.value = static_cast<std::uint32_t>(updated.value);
    ExprStore(value, updated);
    if (ExprFailed()) return true;
    if (postfix) {
        const std::uint32_t limit = value.precedence;
        value = old;
        // The old value no longer names the variable, so a postfix result carries no storage
        // class.
        value.flags &= static_cast<std::uint16_t>(~kStorageClassMask);
        value.precedence = limit;
    }
    return false;
}

// ExprEval calls the binary handlers only when the cursor is not at the end, so this reads the
// terminator at worst.
char Next() { return g_expr.cursor[1]; }

bool BinaryBang(TypedValue& left) { return Next() == '=' ? ApplyBinary(left, kNotEqual) : Fail(); }
bool BinaryPercent(TypedValue& left) { return ApplyBinary(left, kRemainder); }
bool BinaryAmpersand(TypedValue& left) { return Next() == '&' ? Logical(left, true) : ApplyBinary(left, kBitAnd); }
bool BinaryStar(TypedValue& left) { return ApplyBinary(left, kMultiply); }
// Applies without a precedence test, so a postfix step belongs to the operand just parsed: a+b++
// steps b.
bool PostfixStep(TypedValue& left, bool decrement) {
    g_expr.cursor += 2;
    return Increment(left, decrement, true);
}
bool BinaryPlus(TypedValue& left) { return Next() == '+' ? PostfixStep(left, false) : AddSubtract(left, false); }
bool BinaryComma(TypedValue& left) { return Comma(left); }
bool BinaryMinus(TypedValue& left) {
    // The two-character forms come first, so a--b is read as a postfix step followed by b, which
    // is then no operator.
    if (Next() == '-') return PostfixStep(left, true);
    if (Next() == '>') return Member(left, true);
    return AddSubtract(left, true);
}
bool BinaryDot(TypedValue& left) { return Member(left, false); }
bool BinarySlash(TypedValue& left) { return ApplyBinary(left, kDivide); }
// Ends the loop without an error and leaves the character in place; the code that opened the group
// or conditional checks for it and moves past it.
bool EndsOperand(TypedValue&) { return true; }
bool BinaryLess(TypedValue& left) {
    // The shift is tested first; ApplyBinary itself recognises a third character '=' as the
    // assigning form.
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
    // Combining the operand with itself gives its promoted type: an unsigned int stays unsigned
    // and a literal untyped. Negating 5 gives 0xFFFFFFFB in 32 bits.
    SetResult(value, ArithmeticType(value, value), 0u - value.value);
}

// Addresses are accepted as well, so a null pointer gives 1.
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
    // A bit field is refused because its position inside a unit cannot be expressed as an address.
    if (CommandMode() || !ExprHasAddress(value) || value.bitField != 0) {
        ExprFail(kExprSyntaxError);
        return;
    }
    // The type is made first, so a failure leaves the operand unchanged. Afterwards the location
    // becomes the value, and the storage class is dropped.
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
    // A recognised type may still have set the error flag, hence the test. The operand is parsed
    // with the unary precedence, so (char)a+b casts a alone.
    if (!CommandMode() && ExprCastType(type)) {
        if (ExprFailed() || !Operand(value)) return;
        ExprApplyCast(value, type);
        return;
    }
    if (ExprEval(value, kPrecGroup) != 0) return;
    // The group's parse stops at ')' without consuming it, so it is checked and skipped here.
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
    // The target's read function is optional; without one the operator is an error.
    if (g_exprTarget.readWord == nullptr) {
        ExprFail(kExprSyntaxError);
        return;
    }
    // An operand parsed without effect reads no target memory and counts as 0.
    value.value = g_expr.noEffect ? 0 : g_exprTarget.readWord(value.value);
}

// '~' and unary '+' stand only where no binary operator binds them.
bool UnaryAllowedHere(const TypedValue& value) { return value.precedence <= kPrecAssign; }

void PrefixStep(TypedValue& value, bool decrement) {
    // The caller has already moved past the first sign; this skips the second.
    ++g_expr.cursor;
    if (Operand(value)) Increment(value, decrement, false);
}

void PrefixPlus(TypedValue& value) {
    if (*g_expr.cursor == '+') {
        PrefixStep(value, false);
        return;
    }
    // ExprEval stores the limit in the value before it tries a prefix operator, so 2*+3 fails
    // here, while 2*-3 passes because Negate has no such test.
    if (!UnaryAllowedHere(value)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    // The operand is passed on as it is, with no promotion.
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
    // Inverts 64 bits and lets SetResult cut narrower types: ~5 gives 0xFFFFFFFA.
    SetResult(value, ArithmeticType(value, value), ~value.value);
}

using PrefixHandler = void (*)(TypedValue&);

// '!' to '-'; '$' and the single quote begin primaries.
constexpr std::array<PrefixHandler, 13> kPrefix = {
    PrefixBang,  PrefixError, PrefixError, nullptr,    PrefixError, PrefixAmpersand, nullptr,
    PrefixParen, PrefixError, PrefixStar,  PrefixPlus, PrefixError, PrefixMinus,
};

}  // namespace

// False means nothing was consumed and the caller should parse a primary. True means a prefix
// operator was handled, failed or not; the error flag tells which. '~' is tested by itself because
// it lies outside the table.
bool ExprPrefixOperator(TypedValue& value) {
    const char c = *g_expr.cursor;
    if (c == '~') {
        ++g_expr.cursor;
        BitNot(value);
        return true;
    }
    // The range test must come before the lookup. A null entry marks a character that begins a
    // primary, so the cursor stays on it.
    if (c < '!' || c > '-' || kPrefix[static_cast<std::size_t>(c - '!')] == nullptr) return false;
    ++g_expr.cursor;
    kPrefix[static_cast<std::size_t>(c - '!')](value);
    return true;
}

// False means the operator was applied and the loop goes on with left as the new operand. True
// ends the loop: an error, a closing character, or an operator too weak for this limit, which
// stays under the cursor for the outer loop.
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
        // Anything else behind an operand is an error, so "1 2" does not pass as two values.
        default: return Fail();
    }
}
