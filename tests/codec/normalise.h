// One canonical form for the disassembler's text and objdump's, so that a
// comparison sees only real differences: lower case, registers as rN, no
// blanks, every number as its 32-bit value in decimal, register lists as the
// instruction's 12-bit list field, conditions as their code, an illegal
// encoding as "(illegal)".
#pragma once

#include <string>

std::string NormaliseOurs(const std::string& text);
std::string NormaliseObjdump(const std::string& text);
