/*
 * Reads registers through the callbacks in g_exprTarget, giving 0 or -1 while one is unset.
 */
#include "symbols/expr_target.h"

#include <string>

ExprTargetAccess g_exprTarget;

std::uint32_t ExprCurrentPc() {
    return g_exprTarget.registerValue != nullptr ? g_exprTarget.registerValue(kRegisterCellPc) : 0;
}

int ExprRegisterCell(int regNumber) {
    if (g_exprTarget.registerCell == nullptr || regNumber < 0 || regNumber > 31) return -1;
    // Number 7 is looked up as "R7".
    return g_exprTarget.registerCell("R" + std::to_string(regNumber));
}

std::uint32_t ExprRegisterValue(int regNumber) {
    const int cell = ExprRegisterCell(regNumber);
    // A result of 0 can also mean no such register.
    return cell < 0 || g_exprTarget.registerValue == nullptr ? 0 : g_exprTarget.registerValue(cell);
}
