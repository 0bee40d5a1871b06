/*
 * Turns the text of a fault plan into a FaultPlan, line by line. ParseFaultPlan strips the
 * comment, reads the first word as the key and hands the rest of the stream to ParseLine, which
 * takes the arguments through Number and ParseDirection and stores them in the plan. Byte faults
 * add up in the order of their lines, while a repeated setting of another kind replaces the
 * earlier one. The first bad line ends the parse, and the partly filled plan is dropped.
 */
#include "sim/fault_plan.h"

#include <cstdint>
#include <sstream>

namespace v850sim {
namespace {

// Decimal digits, or 0x and hexadecimal ones: no sign, no octal, no overflow.
bool Number(std::istringstream& in, uint64_t& value) {
    std::string word;
    if (!(in >> word)) return false;
    // A bare 0x has no digits after the prefix, so it is taken as decimal and fails at the x.
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const uint64_t base = hex ? 16 : 10;
    value = 0;
    for (size_t i = hex ? 2 : 0; i < word.size(); ++i) {
        const char c = word[i];
        uint64_t digit;
        if (c >= '0' && c <= '9')
            digit = uint64_t(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = uint64_t(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = uint64_t(c - 'A' + 10);
        else
            return false;
        // Tested before multiplying, as the product could wrap. In decimal, 1844674407370955161
        // may still take a 5, giving UINT64_MAX, but a 6 lowers the limit to 1844674407370955160
        // and is refused.
        if (value > (UINT64_MAX - digit) / base) return false;
        value = value * base + digit;
    }
    return !word.empty();
}

bool ParseDirection(std::istringstream& in, Direction& d) {
    std::string word;
    if (!(in >> word)) return false;
    if (word == "in")
        d = Direction::kToBoard;
    else if (word == "out")
        d = Direction::kFromBoard;
    else
        return false;
    return true;
}

bool ParseLine(std::istringstream& in, const std::string& key, FaultPlan& plan) {
    uint64_t a = 0, b = 0;
    if (key == "drop" || key == "corrupt" || key == "duplicate" || key == "delay") {
        ByteFault f;
        if (!ParseDirection(in, f.direction) || !Number(in, f.index) || f.index == 0) return false;
        if (key == "drop") {
            f.kind = ByteFault::Kind::kDrop;
        } else if (key == "duplicate") {
            f.kind = ByteFault::Kind::kDuplicate;
        } else if (key == "corrupt") {
            if (!Number(in, a) || a > 0xFF) return false;
            f.kind = ByteFault::Kind::kCorrupt;
            f.xor_mask = uint8_t(a);
        } else {
            if (!Number(in, a) || a > 3600000) return false;
            f.kind = ByteFault::Kind::kDelay;
            f.delay_ms = uint32_t(a);
        }
        plan.bytes.push_back(f);
    } else if (key == "echo-after") {
        // The field is signed because -1 means never, so larger values must not turn negative in
        // the cast. The key no-echo shares the field, and the later of the two lines wins.
        if (!Number(in, a) || a > uint64_t(INT64_MAX)) return false;
        plan.echo_after = int64_t(a);
    } else if (key == "no-echo") {
        plan.echo_after = -1;
    } else if (key == "board-id") {
        if (!Number(in, a) || a > 0xFFFFFFFF) return false;
        plan.board_id = uint32_t(a);
    } else if (key == "wrong-checksum") {
        plan.wrong_checksum = true;
    } else if (key == "rom-text") {
        // With no word after the key this stays empty and is refused below like an unknown one.
        std::string word;
        in >> word;
        if (word == "unterminated")
            plan.rom_text = RomTextFault::kUnterminated;
        else if (word == "overlong")
            plan.rom_text = RomTextFault::kOverlong;
        else
            return false;
    } else if (key == "spurious-stop") {
        if (!Number(in, a) || a < 0xFC || a > 0xFF || !Number(in, b)) return false;
        plan.spurious_stop_byte = uint8_t(a);
        plan.spurious_stop_after = b;
    } else if (key == "junk") {
        if (!Number(in, a) || a > 0xFF || !Number(in, b) || b == 0 || b > 3600000) return false;
        plan.junk_byte = uint8_t(a);
        plan.junk_period_ms = uint32_t(b);
    } else if (key == "ignore-break") {
        plan.ignore_break = true;
    } else if (key == "hang-on-go") {
        plan.hang_on_go = true;
    } else if (key == "reboot-after") {
        if (!Number(in, plan.reboot_after) || plan.reboot_after == 0) return false;
    } else if (key == "die-after") {
        if (!Number(in, plan.die_after) || plan.die_after == 0) return false;
    } else {
        return false;
    }
    // A word left over after the arguments makes the whole line bad, for the keys without
    // arguments too.
    std::string rest;
    return !(in >> rest);
}

}  // namespace

std::optional<FaultPlan> ParseFaultPlan(std::string_view text, std::string& error) {
    FaultPlan plan;
    std::istringstream lines{std::string(text)};
    std::string line;
    // Blank and comment lines count too, so the number in the error matches the text.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string key;
        if (!(in >> key)) continue;
        if (!ParseLine(in, key, plan)) {
            error = "fault plan line " + std::to_string(number) + ": " + line;
            return std::nullopt;
        }
    }
    return plan;
}

}  // namespace v850sim
