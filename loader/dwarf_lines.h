// The line-number programs of .debug_line (versions 2 to 4, any opcode base):
// the header with its file table and the state machine that turns the
// program into rows of (address, file, line).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::size_t kDwarfMaxLineFiles = 4'096;
inline constexpr std::size_t kDwarfMaxIncludeDirs = 1'024;

struct DwarfLineFile {
    // Inside the program's header in .debug_line, valid while the load's file
    // buffer is: a name kept beyond the load is copied.
    std::string_view name;
    std::uint32_t directory = 0;  // 0 the unit's directory, n include directory n
};

struct DwarfLineRow {
    std::uint32_t address;
    std::uint32_t file;  // 1-based index into the program's file table
    std::uint32_t line;
    bool statement;  // is_stmt: the row may start a line
};

struct DwarfLineProgram {
    std::uint32_t offset = 0;  // of the program in .debug_line
    std::uint32_t end = 0;     // one past it
    std::uint16_t version = 0;
    // Inside the program's header in .debug_line, valid while the load's file
    // buffer is; 1-based in the rows' terms: directories[0] is dir 1.
    std::vector<std::string_view> directories;
    std::vector<DwarfLineFile> files;  // files[0] is file 1
    // The file's name, or empty for an index outside the table.
    std::string_view FileName(std::uint32_t file) const {
        return file >= 1 && file <= files.size() ? files[file - 1].name : std::string_view{};
    }
};

enum class DwarfLineResult {
    ok,
    bad,        // this program's header or opcodes are broken; `end` still says where the next begins
    badLength,  // the program's length runs past the section: nothing after it can be read
};

// Runs the program at `offset`: `row` for every row emitted, `endSequence` at
// each DW_LNE_end_sequence with the address it ends at. Rows emitted before an error stand.
DwarfLineResult DwarfRunLineProgram(std::span<const std::uint8_t> section, std::uint32_t offset,
                                    DwarfLineProgram& program, const std::function<void(const DwarfLineRow&)>& row,
                                    const std::function<void(std::uint32_t)>& endSequence);
