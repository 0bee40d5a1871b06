/*
 * Computes a preprocessor expression while parsing it, in unsigned 32-bit arithmetic. Binary
 * descends one precedence level per call down to Unary, which applies prefix operators to what
 * Primary reads; a parenthesis re-enters Binary at level 0, and names go to the caller's lookup.
 * Both sides of && and || are evaluated, so an error on the right counts even when the left
 * decides. The error flag is never reset, and the value reached so far is returned with it.
 */
#include "ioview/core/io_pp_expression.h"

#include <string>
#include <string_view>

#include "symbols/expr_parts.h"

namespace {

// Parentheses nest at most this deep (the evaluator recurses on them).
constexpr int kMaxGroupDepth = 64;
// A name runs up to the first of these characters, so digits and underscores may be part of it.
constexpr std::string_view kNameEnds = "+-*/&|!^<>=:().[],% \t";

enum Op : int {
    kNone,
    kOrOr,
    kAndAnd,
    kOr,
    kXor,
    kAnd,
    kEq,
    kNe,
    kLt,
    kLe,
    kGt,
    kGe,
    kShl,
    kShr,
    kAdd,
    kSub,
    kMul,
    kDiv,
    kMod
};

// Higher levels bind tighter, in the order C uses. The -1 for kNone matches no level that Binary
// asks for.
int Level(Op op) {
    switch (op) {
        case kOrOr: return 0;
        case kAndAnd: return 1;
        case kOr: return 2;
        case kXor: return 3;
        case kAnd: return 4;
        case kEq:
        case kNe: return 5;
        case kLt:
        case kLe:
        case kGt:
        case kGe: return 6;
        case kShl:
        case kShr: return 7;
        case kAdd:
        case kSub: return 8;
        case kMul:
        case kDiv:
        case kMod: return 9;
        case kNone: break;
    }
    return -1;
}
constexpr int kUnaryLevel = 10;

class Evaluator {
public:
    Evaluator(std::string_view text, const IoPpSymbolValue& lookup) : text_(text), lookup_(lookup) {}

    IoPpValue Run() {
        SkipBlanks();
        if (AtEnd()) return {};
        const std::uint32_t value = Binary(0);
        return {value, error_};
    }

private:
    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
    void SkipBlanks() {
        while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }
    std::uint32_t Fail(std::uint32_t soFar) {
        error_ = true;
        return soFar;
    }

    // The operator at the cursor (not consumed), kNone at the end or at ")";
    // any other character where an operator is due is an error.
    Op PeekOperator(std::size_t& length) {
        SkipBlanks();
        length = 1;
        if (AtEnd() || Peek() == ')') return kNone;
        const char c = Peek();
        const char d = Peek(1);
        auto two = [&](Op op) {
            length = 2;
            return op;
        };
        // Two-character operators are tried before their one-character prefixes, so "<<" is not
        // taken for "<". A lone '=' or '!' falls out of the switch into the error.
        switch (c) {
            case '|': return d == '|' ? two(kOrOr) : kOr;
            case '&': return d == '&' ? two(kAndAnd) : kAnd;
            case '^': return kXor;
            case '=':
                if (d == '=') return two(kEq);
                break;
            case '!':
                if (d == '=') return two(kNe);
                break;
            case '<': return d == '=' ? two(kLe) : d == '<' ? two(kShl) : kLt;
            case '>': return d == '=' ? two(kGe) : d == '>' ? two(kShr) : kGt;
            case '+': return kAdd;
            case '-': return kSub;
            case '*': return kMul;
            case '/': return kDiv;
            case '%': return kMod;
            default: break;
        }
        error_ = true;
        return kNone;
    }

    // The loop makes operators of one level group to the left: 10-4-3 gives 6, then 3. In 2+3*4,
    // level 8 reads 2, and level 9 returns 12 as the right side, giving 14.
    std::uint32_t Binary(int level) {
        if (level == kUnaryLevel) return Unary();
        std::uint32_t left = Binary(level + 1);
        while (!error_) {
            std::size_t length = 0;
            const Op op = PeekOperator(length);
            // An operator of another level stays unread for the caller that handles it, which is
            // why the cursor moves only after this test.
            if (op == kNone || Level(op) != level) break;
            at_ += length;
            const std::uint32_t right = Binary(level + 1);
            if (error_) break;
            // Caught before Apply, because integer division by zero is undefined.
            if ((op == kDiv || op == kMod) && right == 0) return Fail(left);
            left = Apply(op, left, right);
        }
        return left;
    }

    static std::uint32_t Apply(Op op, std::uint32_t a, std::uint32_t b) {
        switch (op) {
            case kOrOr: return (a != 0 || b != 0) ? 1 : 0;
            case kAndAnd: return (a != 0 && b != 0) ? 1 : 0;
            case kOr: return a | b;
            case kXor: return a ^ b;
            case kAnd: return a & b;
            case kEq: return a == b;
            case kNe: return a != b;
            // Comparisons are unsigned: -1 is 0xFFFFFFFF here, so -1 < 0 gives 0.
            case kLt: return a < b;
            case kLe: return a <= b;
            case kGt: return a > b;
            case kGe: return a >= b;
            // The count is taken modulo 32, because larger shifts are undefined in C++: 1 << 33
            // gives 2.
            case kShl: return a << (b & 31);
            case kShr: return a >> (b & 31);
            case kAdd: return a + b;
            case kSub: return a - b;
            case kMul: return a * b;
            case kDiv: return a / b;
            case kMod: return a % b;
            case kNone: break;
        }
        return a;
    }

    // Unary operators apply right to left; gathered first so that a long run
    // of them does not recurse.
    std::uint32_t Unary() {
        std::string_view ops;
        SkipBlanks();
        const std::size_t first = at_;
        while (!AtEnd() && (Peek() == '!' || Peek() == '-' || Peek() == '+' || Peek() == '~')) {
            ++at_;
            SkipBlanks();
        }
        ops = std::string_view(text_).substr(first, at_ - first);
        std::uint32_t value = Primary();
        // Runs from the operator nearest the operand outwards: -!0 gives 1, then 0xFFFFFFFF.
        // Blanks gathered along with the operators, and '+', change nothing.
        for (std::size_t i = ops.size(); i-- > 0;) {
            switch (ops[i]) {
                case '!': value = value == 0 ? 1 : 0; break;
                case '-': value = 0u - value; break;
                case '~': value = ~value; break;
                default: break;
            }
        }
        return value;
    }

    std::uint32_t Primary() {
        SkipBlanks();
        if (AtEnd()) return Fail(0);
        const char c = Peek();
        if (c >= '0' && c <= '9') return Number();
        if (c == '\'') return Character();
        if (c == '(') {
            // Checked before recursing. The count drops again at the closing side, so it limits
            // nesting and not the number of parentheses.
            if (++depth_ > kMaxGroupDepth) return Fail(0);
            ++at_;
            const std::uint32_t value = Binary(0);
            --depth_;
            if (error_) return value;
            SkipBlanks();
            // Peek returns NUL at the end of the text, so a missing ")" fails here too.
            if (Peek() != ')') return Fail(value);
            ++at_;
            return value;
        }
        if (kNameEnds.find(c) != std::string_view::npos) return Fail(0);
        const std::size_t first = at_;
        while (!AtEnd() && kNameEnds.find(Peek()) == std::string_view::npos) ++at_;
        return lookup_(std::string_view(text_).substr(first, at_ - first));
    }

    // Gives -1 for a character that is no digit in this radix, which ends the number. In 08 the 8
    // is then left where an operator is due, and that is an error.
    static int Digit(char c, int radix) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        return d < radix ? d : -1;
    }

    std::uint32_t Number() {
        int radix = 10;
        if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
            radix = 16;
            at_ += 2;
            // The prefix needs at least one hex digit behind it.
            if (Digit(Peek(), 16) < 0) return Fail(0);
        } else if (Peek() == '0') {
            radix = 8;
        }
        std::uint32_t value = 0;
        // Values beyond 32 bits wrap around, keeping the low 32 bits.
        for (int d; !AtEnd() && (d = Digit(Peek(), radix)) >= 0; ++at_)
            value = value * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(d);
        return value;
    }

    // Packs the characters with the first one highest: 'AB' gives 0x4142. Beyond four characters
    // the earliest are shifted out, and an empty constant gives 0.
    std::uint32_t Character() {
        ++at_;
        std::uint32_t value = 0;
        while (!AtEnd() && Peek() != '\'') {
            std::uint32_t c = static_cast<unsigned char>(Peek());
            ++at_;
            if (c == '\\' && !AtEnd()) {
                const char* escape = text_.c_str() + at_;
                c = ExprEscapedCharacter(escape);
                // The decoder moves the pointer past the escape, so the cursor is worked out again
                // from it.
                at_ = static_cast<std::size_t>(escape - text_.c_str());
            }
            value = value << 8 | (c & 0xFF);
        }
        if (!AtEnd()) ++at_;
        return value;
    }

    // NUL-terminated, for the escapes of character constants.
    std::string text_;
    // Only a reference: the caller's lookup must outlive the evaluator, which holds because
    // IoPpEvaluate uses a temporary one.
    const IoPpSymbolValue& lookup_;
    std::size_t at_ = 0;
    int depth_ = 0;
    bool error_ = false;
};

}  // namespace

IoPpValue IoPpEvaluate(std::string_view text, const IoPpSymbolValue& lookup) { return Evaluator(text, lookup).Run(); }
