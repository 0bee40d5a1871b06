// State the evaluator's parts share while one expression is read.
#pragma once

#include <cstdint>

#include "engine/char_tests.h"
#include "engine/error_words.h"
#include "platform/cp932.h"
#include "symbols/typed_value.h"

enum ExprMode : std::uint16_t { kExprCommandMode = 0, kExprCMode = 2, kExprCAssignMode = 3 };

struct ExprState {
    std::uint16_t mode = kExprCommandMode;
    const char* cursor = nullptr;
    std::uint32_t scope = 0;  // the code address whose locals are visible
    // Set while the branch that is not taken is parsed: nothing is read from or
    // written to the target, registers or variables.
    bool noEffect = false;
    // The code addresses where what the expression names is visible: narrowed
    // by every local and static it finds (everywhere for publics).
    std::uint32_t pcLow = 0;
    std::uint32_t pcHigh = 0xFFFFFFFF;
    // Set when a read of target memory touched an address outside the map (its
    // bytes hold the map's fill value). `?` prints such a value as it reads;
    // the row models show it as one that could not be read.
    bool unmappedRead = false;
    // Set when a name was not found, so that a failed text can be taken for a
    // name pattern; an expression without one that fails is malformed.
    bool unknownName = false;
    // Set when a write to the target failed; the write has reported it.
    bool writeFailed = false;
};

// Narrows the expression's PC range to [low, high] (a high of 0 takes the
// symbol's high as it is).
void EngNarrowScopeRange(std::uint32_t low, std::uint32_t high);
// Written by the evaluator of symbols/expr_*.cpp as it reads an expression.
extern ExprState g_expr;

// The engine's error flag is the evaluator's result word.
inline std::int16_t& ExprError() { return g_engineError; }
inline bool ExprFailed() { return ExprError() != 0; }
inline void ExprFail(std::int16_t code) { ExprError() = code; }

// Parses while the guard lives without effect when skip is true.
class ExprNoEffect {
public:
    explicit ExprNoEffect(bool skip) : saved_(g_expr.noEffect) { g_expr.noEffect = saved_ || skip; }
    ~ExprNoEffect() { g_expr.noEffect = saved_; }
    ExprNoEffect(const ExprNoEffect&) = delete;
    ExprNoEffect& operator=(const ExprNoEffect&) = delete;

private:
    bool saved_;
};

// Tells whether the reads made while it lives touched memory outside the map;
// the note of an enclosing check is kept as it was across it.
class ExprMapCheck {
public:
    ExprMapCheck() : saved_(g_expr.unmappedRead) { g_expr.unmappedRead = false; }
    ~ExprMapCheck() { g_expr.unmappedRead = saved_; }
    ExprMapCheck(const ExprMapCheck&) = delete;
    ExprMapCheck& operator=(const ExprMapCheck&) = delete;
    bool Unmapped() const { return g_expr.unmappedRead; }

private:
    bool saved_;
};

// Value of a digit character: 0-9, then letters of either case from 10; 99
// otherwise. Never consults the host locale.
inline std::uint32_t ExprDigitValue(char c) {
    if (EngIsDigit(c)) return static_cast<std::uint32_t>(c - '0');
    const int u = EngUpper(c);
    if (u >= 'A' && u <= 'Z') return static_cast<std::uint32_t>(u - 'A' + 10);
    return 99;
}
inline bool ExprIsLeadByte(unsigned char c) { return Cp932IsLeadByte(c); }

void ExprSkipBlanks();
// True and the cursor behind the word when the text at the cursor begins with it
// (compared without regard to case).
bool ExprMatchWord(const char* word);
