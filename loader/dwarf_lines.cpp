/*
 * Runs one line-number program and hands its rows to a callback as the opcodes produce them. The
 * header comes first and fills the directory and file tables, so the callback can already look
 * names up in `program` at the first row. The opcodes then change four registers (address, file,
 * line and statement), and a row is a copy of them at that moment. Reads stay within the program's
 * own length, and a failed one ends the run as bad.
 */
#include "loader/dwarf_lines.h"

#include "loader/byte_cursor.h"

namespace {

enum : std::uint8_t {
    kLnsCopy = 1,
    kLnsAdvancePc,
    kLnsAdvanceLine,
    kLnsSetFile,
    kLnsSetColumn,
    kLnsNegateStmt,
    kLnsSetBasicBlock,
    kLnsConstAddPc,
    kLnsFixedAdvancePc,
};
enum : std::uint8_t { kLneEndSequence = 1, kLneSetAddress, kLneDefineFile };

// Shared by the header's table and the define-file opcode, so the limit holds for both together.
// The two skipped numbers must still be read, or the next entry would start in the wrong place.
bool ReadFileEntry(ByteCursor& c, DwarfLineProgram& program, std::string_view name) {
    if (program.files.size() == kDwarfMaxLineFiles) return false;
    DwarfLineFile f{name, c.Uleb()};
    c.Uleb64();  // modification time
    c.Uleb64();  // length
    program.files.push_back(f);
    return !c.Failed();
}

}  // namespace

DwarfLineResult DwarfRunLineProgram(std::span<const std::uint8_t> section, std::uint32_t offset,
                                    DwarfLineProgram& program, const std::function<void(const DwarfLineRow&)>& row,
                                    const std::function<void(std::uint32_t)>& endSequence) {
    program = {};
    program.offset = offset;
    ByteCursor c(section, offset);
    const std::uint32_t length = c.U32();
    if (c.Failed() || length > c.Remaining()) return DwarfLineResult::badLength;
    // Set before the version is looked at, so that a caller can pass over a program that is
    // refused below.
    program.end = static_cast<std::uint32_t>(c.Position() + length);
    c = ByteCursor(section.first(program.end), c.Position());
    program.version = c.U16();
    if (program.version < 2 || program.version > 4) return DwarfLineResult::bad;
    const std::uint32_t headerLength = c.U32();
    if (c.Failed() || headerLength > c.Remaining()) return DwarfLineResult::bad;
    // The header length counts from here. Keeping the start of the opcodes now lets the later Seek
    // skip header bytes that the tables below do not use.
    const std::size_t programStart = c.Position() + headerLength;
    const std::uint8_t minimumLength = c.U8();
    if (program.version >= 4) c.U8();  // operations per instruction: 1 on this target
    const bool defaultIsStmt = c.U8() != 0;
    const std::int8_t lineBase = c.S8();
    const std::uint8_t lineRange = c.U8();
    const std::uint8_t opcodeBase = c.U8();
    // Both values are needed below: lineRange is a divisor, and opcode 0 must stay below the base
    // to be taken as an extended opcode.
    if (c.Failed() || lineRange == 0 || opcodeBase == 0) return DwarfLineResult::bad;
    std::vector<std::uint8_t> operandCounts(opcodeBase, 0);
    for (unsigned i = 1; i < opcodeBase; ++i) operandCounts[i] = c.U8();
    for (;;) {
        const std::string_view dir = c.CString();
        if (c.Failed()) return DwarfLineResult::bad;
        if (dir.empty()) break;
        if (program.directories.size() == kDwarfMaxIncludeDirs) return DwarfLineResult::bad;
        program.directories.push_back(dir);
    }
    for (;;) {
        const std::string_view name = c.CString();
        if (c.Failed()) return DwarfLineResult::bad;
        if (name.empty()) break;
        if (!ReadFileEntry(c, program, name)) return DwarfLineResult::bad;
    }
    c.Seek(programStart);
    if (c.Failed()) return DwarfLineResult::bad;

    std::uint32_t address = 0, file = 1, line = 1;
    bool statement = defaultIsStmt;
    const auto reset = [&] { address = 0, file = 1, line = 1, statement = defaultIsStmt; };
    const auto emit = [&] { row({address, file, line, statement}); };
    while (!c.AtEnd()) {
        const std::uint8_t op = c.U8();
        // A special opcode moves address and line and emits a row. With base 13, line base -5,
        // range 14 and minimum length 1, opcode 75 gives 62: the address grows by 62 / 14 = 4 and
        // the line by -5 + 62 % 14 = 1. Testing this first matters for a base below 10, where some
        // of the standard numbers are special opcodes.
        if (op >= opcodeBase) {
            const unsigned adjusted = op - opcodeBase;
            address += adjusted / lineRange * minimumLength;
            line += static_cast<std::uint32_t>(lineBase + static_cast<int>(adjusted % lineRange));
            emit();
            continue;
        }
        switch (op) {
            case 0: {
                const std::uint32_t n = c.Uleb();
                if (c.Failed() || n == 0 || n > c.Remaining()) return DwarfLineResult::bad;
                // n counts the sub-opcode too, so this is taken before reading it. The Seek to it
                // below skips unknown sub-opcodes and unread operand bytes.
                const std::size_t next = c.Position() + n;
                const std::uint8_t sub = c.U8();
                if (sub == kLneEndSequence) {
                    // The callback needs the end address, so it runs before the registers return
                    // to their starting values.
                    endSequence(address);
                    reset();
                } else if (sub == kLneSetAddress) {
                    // The operand has the target's address size; only its low 32 bits count.
                    std::uint32_t value = 0;
                    // The operand has n - 1 bytes: n = 5 reads four, and n = 9 reads eight, of
                    // which the upper four are dropped.
                    for (std::uint32_t i = 0; i + 1 < n; ++i) {
                        const std::uint8_t b = c.U8();
                        if (i < 4) value |= std::uint32_t{b} << (8 * i);
                    }
                    address = value;
                } else if (sub == kLneDefineFile) {
                    const std::string_view name = c.CString();
                    if (c.Failed() || !ReadFileEntry(c, program, name)) return DwarfLineResult::bad;
                }
                c.Seek(next);
                break;
            }
            case kLnsCopy: emit(); break;
            case kLnsAdvancePc: address += static_cast<std::uint32_t>(c.Uleb64()) * minimumLength; break;
            case kLnsAdvanceLine: line += static_cast<std::uint32_t>(c.Sleb64()); break;
            case kLnsSetFile: file = c.Uleb(); break;
            case kLnsSetColumn: c.Uleb64(); break;
            case kLnsNegateStmt: statement = !statement; break;
            case kLnsSetBasicBlock: break;
            // Adds the address step of special opcode 255 without a row or a line change: with
            // base 13 and range 14, 242 / 14 = 17 units of the minimum length.
            case kLnsConstAddPc: address += (255u - opcodeBase) / lineRange * minimumLength; break;
            // This operand is in bytes and is not scaled by the minimum length, unlike
            // kLnsAdvancePc.
            case kLnsFixedAdvancePc: address += c.U16(); break;
            default:
                // A standard opcode this reader does not know (DWARF 3's 10 to 12
                // among them): its operands are ULEB128 numbers, as many as the header says.
                for (unsigned i = 0; i < operandCounts[op]; ++i) c.Uleb64();
                break;
        }
        if (c.Failed()) return DwarfLineResult::bad;
    }
    // Also reached when the opcodes stop without an end-of-sequence; endSequence is then not
    // called for the last rows.
    return DwarfLineResult::ok;
}
