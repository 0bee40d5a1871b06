// A small program's symbols built through the loaders' writer API, and a fake
// target with RAM at 0x1000-0x1FFF, 32 registers and a PC, for the evaluator
// and value-printing tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/char_tests.h"
#include "engine/console_routing.h"
#include "engine/error_words.h"
#include "engine/number_words.h"
#include "symbols/expr.h"
#include "symbols/expr_target.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/symbol_database.h"
#include "store/symbol_handle.h"
#include "symbols/type_string.h"
#include "symbols/type_table.h"

namespace synthetic {

// RAM ends before 0x2000. The globals sit at its low end and the frame variables just below
// kFrameBase, so the two do not overlap.
inline constexpr std::uint32_t kRamStart = 0x1000;
inline constexpr std::uint32_t kRamSize = 0x1000;
inline constexpr std::uint32_t kFrameBase = 0x1F00;
inline constexpr std::uint32_t kPc = 0x230;  // inside the nested block of func

// Type numbers of the program.
enum Type : std::uint32_t {
    // The numbers run on from 512, so kTestTypes is 532. A new type belongs just before
    // kTestTypes, which then moves up and keeps the tests' own numbers free.
    kPoint = 512,  // struct point {int x; int y;}
    kBits,         // struct bits {uchar a:1; uchar b:3; uchar c:4;}
    kNode,         // struct node {int value; struct node *next;}
    kNodePtr,      // struct node *
    kInt3,         // int [3]
    kColor,        // enum color {RED, GREEN = 5, BLUE, WHITE = -1}
    kWord,         // union word {uint u; float f;}
    kText,         // char [8]
    kFunc,         // int ()
    kMyInt,        // typedef int myint
    kSigned,       // struct sbits {short lo:5; short hi:6;}
    kPointPtr,     // struct point *
    kBig,          // struct big {int m0; ... int m39;}
    kHolder,       // struct holder {struct point *p; struct point pts[2];}
    kHolderArr,    // struct holder [4]
    kPointArr2,    // struct point [2]
    kLoop,         // struct loop {struct loop self;}: crafted, contains itself
    kMode,         // enum mode {OFF, SLOW, FAST}: no negative value, so unsigned
    kFlags,        // struct flags {enum mode m:2; enum color c:3;}
    kInt3Ptr,      // int (*)[3]
    kTestTypes,    // the first number free for a test's own types
};

// Cells 0 to 31 are the general registers and cell 32 is the PC. The single g_fake is shared by
// all hooks and tests, and keeps its contents until FillMemory runs again.
struct FakeTarget {
    std::array<std::uint8_t, kRamSize> ram{};
    std::array<std::uint32_t, 33> registers{};
};
inline FakeTarget g_fake;

// The count is checked before it is subtracted, so kRamSize - count cannot wrap. Four bytes at
// 0x1FFC fit (0xFFC <= 0xFFC), while four at 0x1FFD do not.
inline bool InRam(std::uint32_t address, std::uint32_t count) {
    return address >= kRamStart && count <= kRamSize && address - kRamStart <= kRamSize - count;
}

// There is no range check here: the caller must pass a range inside RAM, as the writeBytes hook
// does by asking InRam first.
inline void Poke(std::uint32_t address, const void* data, std::uint32_t count) {
    std::memcpy(&g_fake.ram[address - kRamStart], data, count);
}
template <class T>
void PokeValue(std::uint32_t address, T value) {
    Poke(address, &value, sizeof value);
}
// Copies bytes in the host's order, just as PokeValue stores them, and so needs no alignment of
// the address. The range must lie in RAM.
template <class T>
T Peek(std::uint32_t address) {
    T value{};
    std::memcpy(&value, &g_fake.ram[address - kRamStart], sizeof value);
    return value;
}

// Points the evaluator's global hooks at g_fake. The lambdas capture nothing and look at g_fake
// when called, so a test may change memory or registers after this call and the hooks see it.
inline void InstallFakeTarget() {
    // Turns a register name in either case into its cell, or -1. SP is another name for R3. The
    // length limit leaves at most two digits, so R31 gives 31 and R32 is refused by the last
    // check.
    g_exprTarget.registerCell = [](std::string_view name) {
        std::string upper;
        for (const char c : name) upper += static_cast<char>(EngUpper(c));
        if (upper == "PC") return 32;
        if (upper == "SP") return 3;
        if (upper.size() < 2 || upper.size() > 3 || upper[0] != 'R') return -1;
        int n = 0;
        for (std::size_t i = 1; i < upper.size(); ++i) {
            if (!EngIsDigit(upper[i])) return -1;
            n = n * 10 + (upper[i] - '0');
        }
        return n < 32 ? n : -1;
    };
    // The cell indexes the array directly, so it must be 0 to 32; the -1 of an unknown name must
    // not get here.
    g_exprTarget.registerValue = [](int cell) { return g_fake.registers[static_cast<std::size_t>(cell)]; };
    // A word that is not wholly in RAM reads as all ones, which matches the 0xFF filling that
    // readBytes does. Only readBytes also reports the failure.
    g_exprTarget.readWord = [](std::uint32_t address) {
        return InRam(address, 4) ? Peek<std::uint32_t>(address) : 0xFFFFFFFFu;
    };
    g_exprTarget.readBytes = [](std::uint32_t address, std::uint8_t* buffer, std::uint32_t count) {
        if (!InRam(address, count)) {
            std::memset(buffer, 0xFF, count);
            return false;
        }
        std::memcpy(buffer, &g_fake.ram[address - kRamStart], count);
        return true;
    };
    // The whole range is checked before the copy, so a write that runs over the end of RAM changes
    // nothing.
    g_exprTarget.writeBytes = [](std::uint32_t address, const std::uint8_t* data, std::uint32_t count) {
        if (!InRam(address, count)) return false;
        Poke(address, data, count);
        return true;
    };
    g_exprTarget.setRegister = [](int cell, std::uint32_t value) {
        g_fake.registers[static_cast<std::size_t>(cell)] = value;
    };
    // Code counts as having a frame when it lies in func, 0x200 up to but not including 0x300.
    // atEntry follows the PC cell rather than codeAddress, so a test gets the entry case by
    // setting cell 32 to 0x200.
    g_symFrame.enterFrame = [](std::uint32_t codeAddress, bool& atEntry) {
        atEntry = g_fake.registers[32] == 0x200;
        return codeAddress >= 0x200 && codeAddress < 0x300;
    };
    g_symFrame.framePointer = [] { return kFrameBase; };
    // The mask keeps the index among the 32 general registers; the PC in cell 32 cannot be reached
    // through this hook.
    g_symFrame.registerValue = [](std::uint32_t reg) { return g_fake.registers[reg & 31]; };
}

inline void DefineType(std::uint32_t number, const TypeStringBuilder& b) { SymDefineType(number, b.Bytes()); }

// One builder serves all types, so it must be cleared before each new one or the earlier bytes
// would lead the next string. Types refer to each other by number, which lets kNode name kNodePtr
// and kHolder name kPointArr2 before those are defined.
inline void DefineTypes() {
    TypeStringBuilder b;
    // A structure gives its size, member count and name, then the types of all members, and only
    // then each member's name with its place.
    b.Byte('y').Size(8).Count(2).Name("point").Ref(2).Ref(2).Name("x").Offset(0).Name("y").Offset(4);
    DefineType(kPoint, b);
    b.Clear();
    b.Byte('y').Size(1).Count(3).Name("bits").Ref(4).Ref(4).Ref(4);
    // BitField takes the width and then the first bit: b has 3 bits from bit 1, and c has 4 bits
    // from bit 4, which fills the byte.
    b.Name("a").BitField(1, 0).Name("b").BitField(3, 1).Name("c").BitField(4, 4);
    DefineType(kBits, b);
    b.Clear();
    b.Byte('y').Size(8).Count(2).Name("node").Ref(2).Ref(kNodePtr).Name("value").Offset(0).Name("next").Offset(4);
    DefineType(kNode, b);
    b.Clear();
    b.Byte('z').Byte('s').Ref(kNode);
    DefineType(kNodePtr, b);
    b.Clear();
    // The number given for an array is its element count, 3 for int [3], not a size in bytes.
    b.Byte('x').SizeBits(3).Ref(2);
    DefineType(kInt3, b);
    b.Clear();
    b.Byte('{').Name("color").Name("RED").Byte(0).Name("GREEN").Byte(5).Name("BLUE").Byte(6);
    // The small enumerator values take one byte each, while WHITE's -1 is written as 0x90 and a
    // full 32-bit word.
    b.Name("WHITE").Byte(0x90).Word32(0xFFFFFFFF);
    DefineType(kColor, b);
    b.Clear();
    b.Byte('y').Size(4).Count(2).Name("word").Ref(6).Ref(8).Name("u").Offset(0).Name("f").Offset(0);
    DefineType(kWord, b);
    b.Clear();
    b.Byte('x').SizeBits(8).Ref(0x80);
    DefineType(kText, b);
    b.Clear();
    b.Byte('u').Byte(0x80).Ref(2).Byte('d').Byte(1);  // one argument: local
    DefineType(kFunc, b);
    b.Clear();
    b.Ref(2);
    DefineType(kMyInt, b);
    b.Clear();
    b.Byte('y').Size(2).Count(2).Name("sbits").Ref(1).Ref(1).Name("lo").BitField(5, 0).Name("hi").BitField(6, 5);
    DefineType(kSigned, b);
    b.Clear();
    b.Byte('z').Byte('s').Ref(kPoint);
    DefineType(kPointPtr, b);
    b.Clear();
    b.Byte('y').Size(160).Count(40).Name("big");
    // Two loops are needed because all the member types come before the first member name. The 40
    // ints of 4 bytes make up the size of 160, with m39 at offset 156.
    for (int i = 0; i < 40; ++i) b.Ref(2);
    for (int i = 0; i < 40; ++i) b.Name("m" + std::to_string(i)).Offset(static_cast<std::uint32_t>(4 * i));
    DefineType(kBig, b);
    b.Clear();
    // The size is 4 for the pointer plus 2 * 8 for the points, so 20, and pts starts at offset 4.
    b.Byte('y').Size(20).Count(2).Name("holder").Ref(kPointPtr).Ref(kPointArr2);
    b.Name("p").Offset(0).Name("pts").Offset(4);
    DefineType(kHolder, b);
    b.Clear();
    b.Byte('x').SizeBits(4).Ref(kHolder);
    DefineType(kHolderArr, b);
    b.Clear();
    b.Byte('x').SizeBits(2).Ref(kPoint);
    DefineType(kPointArr2, b);
    b.Clear();
    // The only member has the structure's own type at offset 0, so code that descends into members
    // meets the same type again at the same address and needs a limit of its own to stop.
    b.Byte('y').Size(4).Count(1).Name("loop").Ref(kLoop).Name("self").Offset(0);
    DefineType(kLoop, b);
    b.Clear();
    b.Byte('{').Ref(0x82).Name("mode").Name("OFF").Byte(0).Name("SLOW").Byte(1).Name("FAST").Byte(2);
    DefineType(kMode, b);
    b.Clear();
    b.Byte('y').Size(4).Count(2).Name("flags").Ref(kMode).Ref(kColor);
    b.Name("m").BitField(2, 0).Name("c").BitField(3, 2);
    DefineType(kFlags, b);
    b.Clear();
    b.Byte('z').Byte('s').Ref(kInt3);
    DefineType(kInt3Ptr, b);
}

inline ScopeRecord Record(std::int16_t kind, std::uint32_t address, std::uint32_t type, std::uint32_t size,
                          std::string_view name, std::uint32_t base = 0) {
    // An empty name is stored as 0 and makes no name entry, as for the nested block and the end
    // records.
    return ScopeRecord{kind, address, type, size, 0, name.empty() ? 0 : SymMakeName(name), base};
}

// main.c: file 0x100-0x400 with the static s_count; func 0x200-0x300 with
// local (frame), r (register r10), x (frame, hides the public x), and a
// nested block 0x220-0x240 with inner (frame) and local (a second one, hiding
// the outer).
inline void DefineScopes() {
    // The order of the records is the nesting: what follows a block belongs to it until its end
    // record. The first kScopeEnd closes the nested block and the second closes func.
    SymAddScopeRecord(Record(kScopeFile, 0x100, 0, 0x300, "main.c"));
    SymAddScopeRecord(Record(kScopeStatic, 0x1100, 2, 0, "s_count"));
    SymAddScopeRecord(Record(kScopeBlock, 0x200, kFunc, 0x100, "func"));
    // Frame offsets are negative but stored unsigned. -8 becomes 0xFFFFFFF8, and added to
    // kFrameBase in 32 bits it wraps to 0x1EF8, where FillMemory puts 111.
    SymAddScopeRecord(Record(kScopeFrame, static_cast<std::uint32_t>(-8), 2, 0, "local"));
    SymAddScopeRecord(Record(kScopeRegister, 10, 2, 0, "r"));
    SymAddScopeRecord(Record(kScopeFrame, static_cast<std::uint32_t>(-4), 2, 0, "x"));
    SymAddScopeRecord(Record(kScopeBlock, 0x220, 0, 0x20, ""));
    SymAddScopeRecord(Record(kScopeFrame, static_cast<std::uint32_t>(-12), 2, 0, "inner"));
    // This local is a short, the outer one an int, and their values are 444 and 111, so both type
    // and value show which of them a lookup found.
    SymAddScopeRecord(Record(kScopeFrame, static_cast<std::uint32_t>(-16), 1, 0, "local"));
    SymAddScopeRecord(Record(kScopeEnd, 0, 0, 0, ""));
    SymAddScopeRecord(Record(kScopeEnd, 0, 0, 0, ""));
}

struct Global {
    const char* name;
    std::uint32_t address;
    std::uint32_t type;
};
// Each address here must agree with the one FillMemory writes to, as nothing ties the two
// together. The names carry a leading underscore. _func is the exception among the addresses: it
// lies in code, outside the fake RAM.
inline constexpr Global kGlobals[] = {
    {"_x", 0x1010, 2},
    {"_c", 0x1014, 0x80},
    {"_s", 0x1016, 1},
    {"_u", 0x1018, 6},
    {"_uc", 0x101C, 4},
    {"_b", 0x101D, 14},
    {"_f", 0x1020, 8},
    {"_d", 0x1028, 9},
    {"_pt", 0x1030, kPoint},
    {"_bits", 0x1038, kBits},
    {"_node1", 0x1040, kNode},
    {"_node2", 0x1048, kNode},
    {"_arr", 0x1050, kInt3},
    {"_color", 0x105C, kColor},
    {"_w", 0x1060, kWord},
    {"_text", 0x1064, kText},
    {"_pc", 0x106C, 0x20},
    {"_pbad", 0x1070, 0x20},
    {"_pint", 0x1074, 0x22},
    {"_mi", 0x1078, kMyInt},
    {"_sb", 0x107C, kSigned},
    {"_ppt", 0x1080, kPointPtr},
    {"_big", 0x1100 + 0x100, kBig},
    {"_hold", 0x1400, kHolderArr},
    {"_func", 0x200, kFunc},
    {"_i", 0x1084, 2},
    {"_loopy", 0x1088, kLoop},
    {"_flags", 0x108C, kFlags},
    {"_parr", 0x1090, kInt3Ptr},
};

// The program's memory: values every test starts from.
inline void FillMemory() {
    // Clears what an earlier test wrote. Bytes not set below stay zero, as those of _loopy do.
    g_fake.ram.fill(0);
    PokeValue<std::int32_t>(0x1010, 42);
    PokeValue<std::int8_t>(0x1014, 'A');
    PokeValue<std::int16_t>(0x1016, -1);
    PokeValue<std::uint32_t>(0x1018, 1);
    PokeValue<std::uint8_t>(0x101C, 240);
    PokeValue<std::uint8_t>(0x101D, 1);
    PokeValue<float>(0x1020, 3.14159f);
    PokeValue<double>(0x1028, -2.718281828459045);
    PokeValue<std::int32_t>(0x1030, 1);
    PokeValue<std::int32_t>(0x1034, 2);
    // Packs a = 1, b = 5 and c = 9 at bits 0, 1 and 4: 1 + 10 + 144 = 0x9B.
    PokeValue<std::uint8_t>(0x1038, 1 | (5 << 1) | (9 << 4));
    PokeValue<std::int32_t>(0x1040, 10);
    // _node1 links to _node2, whose null next pointer ends the list.
    PokeValue<std::uint32_t>(0x1044, 0x1048);
    PokeValue<std::int32_t>(0x1048, 20);
    PokeValue<std::uint32_t>(0x104C, 0);
    for (int i = 0; i < 3; ++i) PokeValue<std::int32_t>(0x1050 + 4 * static_cast<std::uint32_t>(i), 100 + i);
    PokeValue<std::int32_t>(0x105C, 6);
    // One pattern fills both members of the union, so u and f are two readings of the same four
    // bytes.
    PokeValue<std::uint32_t>(0x1060, 0x40490FDB);
    // The five bytes are the four characters and the closing NUL; the other three of the array
    // stay zero.
    Poke(0x1064, "hi\n\\", 5);
    PokeValue<std::uint32_t>(0x106C, 0x1064);
    // An address outside RAM, so reading text through _pbad fails, whereas _pc points at _text.
    PokeValue<std::uint32_t>(0x1070, 0xFFFFFF00);
    PokeValue<std::uint32_t>(0x1074, 0x1050);
    PokeValue<std::int32_t>(0x1078, 7);
    PokeValue<std::uint16_t>(0x107C, static_cast<std::uint16_t>(0x1F | (0x3F << 5)));  // lo -1, hi -1
    PokeValue<std::uint32_t>(0x1080, 0x1030);
    PokeValue<std::int32_t>(0x1084, 1);
    // The shift binds tighter than the or: 2 | 28 = 0x1E. The 7 fills all three bits of c, which
    // read as signed give -1.
    PokeValue<std::uint32_t>(0x108C, 2 | 7 << 2);  // m FAST, c WHITE
    PokeValue<std::uint32_t>(0x1090, 0x1050);
    // Each member holds its own index, so a wrong offset shows up as a wrong value: m39 at 0x129C
    // is 39.
    for (int i = 0; i < 40; ++i) PokeValue<std::int32_t>(0x1200 + 4 * static_cast<std::uint32_t>(i), i);
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::uint32_t at = 0x1400 + 20 * i;
        // Each holder's p points at its own pts[0], and pts[1] stays zero. For i = 2 the element
        // is at 0x1428, p is 0x142C, and the point is 21, 22.
        PokeValue<std::uint32_t>(at, at + 4);
        PokeValue<std::int32_t>(at + 4, static_cast<std::int32_t>(10 * i + 1));
        PokeValue<std::int32_t>(at + 8, static_cast<std::int32_t>(10 * i + 2));
    }
    PokeValue<std::int32_t>(0x1100, 5);             // s_count
    PokeValue<std::int32_t>(kFrameBase - 8, 111);   // local
    PokeValue<std::int32_t>(kFrameBase - 4, -3);    // x (the local)
    PokeValue<std::int32_t>(kFrameBase - 12, 333);  // inner
    PokeValue<std::int16_t>(kFrameBase - 16, 444);  // the inner local
    g_fake.registers.fill(0);
    // Register 10 is where DefineScopes puts func's variable r, so r evaluates to 77.
    g_fake.registers[10] = 77;
    g_fake.registers[6] = 66;
    g_fake.registers[3] = kFrameBase - 0x40;
    // The PC is inside the nested block, so a test starts with inner and the second local in
    // scope.
    g_fake.registers[32] = kPc;
}

// A fresh database holding the program, and the fake target.
inline void LoadSyntheticProgram() {
    // Must come first, since it starts the database that the definitions go into. Types a test
    // adds under kTestTypes therefore belong after this call.
    SymInitDatabase(4);
    g_symProgram.debugDialect = kDebugDialectDwarf;
    DefineTypes();
    DefineScopes();
    for (const Global& g : kGlobals) SymAddPublic(g.name, g.address, g.type);
    // Sorts once all publics have been added; a public added later would not have been part of
    // this sort.
    SymSortIndex();
    // The code range 0x100 to 0x400 is the same as that of the main.c file record.
    g_symBounds.ldCodeStart = 0x100;
    g_symProgram.codeSize = 0x300;
    InstallFakeTarget();
    FillMemory();
    // The error and the radix are globals that an earlier test may have changed; with 10, the
    // numbers in expressions are read as decimal.
    g_engineError = 0;
    g_numberRadix = 10;
}

// What the printer writes, captured through the console's print buffer.
template <class Print>
std::string Captured(Print print) {
    static char buffer[4096];
    // Emptied first because the buffer is static: a print that writes nothing then gives an empty
    // string and not the text of an earlier call.
    buffer[0] = '\0';
    const ConsoleRouting saved = g_consoleRouting;
    g_consoleRouting.printBuffer = buffer;
    g_consoleRouting.printColumn = 0;
    g_consoleRouting.printCapacity = sizeof buffer;
    print();
    // Puts the whole routing back, the column included, so the captured text does not affect later
    // console output. The returned string is a copy, so the next capture cannot change it.
    g_consoleRouting = saved;
    return buffer;
}

}  // namespace synthetic
