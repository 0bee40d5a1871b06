#include "symbols/expr_target.h"

ExprTargetAccess g_exprTarget;

std::uint32_t ExprCurrentPc() {
    return g_exprTarget.registerValue != nullptr ? g_exprTarget.registerValue(kRegisterCellPc) : 0;
}
