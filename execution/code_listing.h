// The commands that show and change code: U moves the code view to an
// address, U X lists labels, source lines and instructions in the command
// area, V shows a source position, UPUSH/UPOP/UEND keep a stack of code-view
// addresses, and A assembles lines into target memory.
#pragma once

#include <cstdint>

// Where the next A line goes when A is given no address.
// Written by AsmCmdA as it assembles each line.
extern uint32_t g_assemblyAddress;

// How ListShowCodeAt places the view.
enum ListShowMode : int {
    kListAtAddress = 0,  // disassembly from the address (U)
    kListStacked = 1,    // disassembly from a stacked address (UEND, UPOP)
    kListSource = 4,     // the source position in g_srcPositionFile (V)
};
void ListShowCodeAt(uint32_t where, int mode);

void ListCmdU();
void ListCmdV();
void ListCmdUPUSH();
void ListCmdUPOP();
void ListCmdUEND();
void AsmCmdA();
