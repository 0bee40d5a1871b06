// Scope records: the files, functions, nested blocks and variables of the
// program, and the searches the evaluator, the call-stack walk and the
// disassembler make in them.
//
// A loader writes, per compile unit: a file record (kind 1), its file-level
// statics (kind 3) right behind it; then per function a block record (kind 2)
// followed by its variables, nested blocks (each with its variables) and, after
// each block's nested blocks, an end record (kind 255). Links are made here:
// each file record is linked to the next (1-based), each block to the next
// block of its file (0-based). SymCloseBlockChain ends a file's open block
// chain where file-level records follow (the last block's link then names the
// next record, which is no block); a file-level record added once every block
// has had its end record closes the chain by itself. A block whose code is not
// contiguous has address 0xFFFFFFFF and, as size, its CodeRange chain
// (symbols/code_ranges.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "store/symbol_handle.h"
#include "symbols/type_number.h"

enum ScopeKind : std::int16_t {
    kScopeFile = 1,
    kScopeBlock = 2,
    kScopeStatic = 3,
    kScopeFrame = 4,
    kScopeRegister = 5,
    kScopeGlobal = 6,
    // A variable whose place depends on the code address: its address is the
    // pool handle of its location list (symbols/location_lists.h).
    kScopeLocationList = 7,
    // A variable the compiler gave only its value: the value is its address.
    kScopeConstant = 9,
    // A variable put together from pieces: its address is the pool handle of
    // its pieces (symbols/location_lists.h).
    kScopeComposite = 10,
    kScopeEnd = 255,
};

#pragma pack(push, 2)
struct ScopeRecord {
    std::int16_t kind;
    std::uint32_t address;  // start, static address, frame offset or register number
    TypeNumber type;
    std::uint32_t size;  // code length, or the CodeRange handle when address is 0xFFFFFFFF
    std::uint32_t link;  // file: 1-based next file record; block: 0-based next block
    SymbolHandle name;
    std::uint32_t base;  // frame variable: 0 frame pointer, else register + 1
};
#pragma pack(pop)
static_assert(sizeof(ScopeRecord) == 26);

inline bool ScopeIsVariable(std::int16_t kind) {
    return (kind >= kScopeStatic && kind <= kScopeLocationList) || kind == kScopeConstant || kind == kScopeComposite;
}
// A variable that needs no frame: one with a fixed address, or a constant.
inline bool ScopeNeedsNoFrame(std::int16_t kind) { return kind == kScopeStatic || kind == kScopeConstant; }

// Variable classes SymFindVariableAt takes besides a register number.
inline constexpr std::uint32_t kVarClassFrame = 128;
inline constexpr std::uint32_t kVarClassStatic = 129;

// What the scope searches need from the call-stack walk and the registers
// (installed above); without it locals are found but frame variables have no
// address.
struct SymFrameAccess {
    // Makes the frame of the function holding the code address current; false
    // when there is none. atEntry: the frame was entered at the function's
    // first instruction (its parameters are still where the caller put them).
    bool (*enterFrame)(std::uint32_t codeAddress, bool& atEntry) = nullptr;
    // The current frame's frame pointer, and a register's value in it.
    std::uint32_t (*framePointer)() = nullptr;
    std::uint32_t (*registerValue)(std::uint32_t reg) = nullptr;
    // The code address the current frame's variables are placed at: its PC,
    // in an outer frame the return address less one (the call, not the code
    // after it).
    std::uint32_t (*codeAddress)() = nullptr;
    // False for a register an outer frame's value cannot be known in: one its
    // callees may change without saving it, where no save slot keeps it.
    bool (*registerKnown)(std::uint32_t reg) = nullptr;
};
// Written once by StkInstallFrameAccess (execution/), which installs the stack walk.
extern SymFrameAccess g_symFrame;

// 0, or 1 when the scope table is full. The record's link is set here.
int SymAddScopeRecord(const ScopeRecord& record);
// The open block chain's last block links to the next record to be added.
void SymCloseBlockChain();
std::uint32_t SymScopeCount();
// Record n (0-based); null outside the table.
ScopeRecord* SymScopeRecord(std::uint32_t n);

// From record n (0-based) on: kind 1 the 1-based file record holding the
// address along the file chain; kind 2 the innermost block holding it
// (1-based). 0 when none, the table is empty or the debug area overflowed.
std::uint32_t SymFindScope(std::uint32_t n, int kind, std::uint32_t address);
// The enclosing block of block t (1-based) at the address of the last
// SymFindScope; 0 at the outermost level.
std::uint32_t SymParentScope(std::uint32_t t);
// The innermost block holding the address (1-based), 0 outside the program.
std::uint32_t SymFindFunctionScope(std::uint32_t address);

// 1-based record of the variable visible at the code address; with found, a
// copy placed where it lives now (parameters at a function's entry are placed
// by the calling convention, a location list's entry is taken for the current
// frame; kind kLocationNone where the value is not available).
std::uint32_t SymFindLocal(std::string_view name, std::uint32_t codeAddress, ScopeRecord* found = nullptr);
std::uint32_t SymFindStatic(std::string_view name, std::uint32_t codeAddress);
// The first file-level static of that name in any file, for a name nothing
// visible at the code address or among the publics has (1-based, 0 none).
std::uint32_t SymFindAnyStatic(std::string_view name);
std::uint32_t SymFindStaticAt(std::uint32_t codeAddress, std::uint32_t value);
std::uint32_t SymFindVariableAt(std::uint32_t codeAddress, std::uint32_t value, std::uint32_t varClass);
// 1 and the address of a local or static variable, 0 (also for register variables).
int SymLocalAddress(std::string_view name, std::uint32_t& address, std::uint32_t codeAddress);
// A copy of the variable record placed for the current frame: a location
// list gives the entry for the frame's code address, a register an outer
// frame cannot know gives kind 0 (not available).
ScopeRecord SymPlaceVariable(const ScopeRecord& record);
// The variable's name and offset through SymFormatAddress; null when none.
const char* SymVariableOperandText(std::uint32_t codeAddress, std::uint32_t value, std::uint32_t varClass);
