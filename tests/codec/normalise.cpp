/*
 * Turns one instruction's text from either disassembler into a string that can be compared with
 * ==. Both entry points lower the case, split the text at the tab into mnemonic and operands,
 * rewrite the operands and join them again. They differ in what they must undo: our text has
 * hexadecimal numbers and the condition inside the mnemonic, while objdump's has mostly decimal
 * numbers, register aliases, symbol notes and braced register lists. The helpers keep no state
 * between calls apart from constant tables.
 */
#include "normalise.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace {

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Commas inside braces do not separate, so a register list stays one operand for List12. Blanks
// are dropped everywhere, which List12 relies on when it reads ranges.
std::vector<std::string> SplitOperands(const std::string& operands) {
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    for (char c : operands) {
        if (c == '{') ++depth;
        if (c == '}') --depth;
        if (c == ',' && depth == 0) {
            out.push_back(cur);
            cur.clear();
            continue;
        }
        if (c != ' ') cur += c;
    }
    // Empty text gives no operands, while a trailing comma still gives an empty last one.
    if (!cur.empty() || !out.empty()) out.push_back(cur);
    return out;
}

std::string Join(const std::string& mnemonic, const std::vector<std::string>& operands) {
    std::string s = mnemonic;
    for (std::size_t i = 0; i < operands.size(); ++i) s += (i == 0 ? " " : ",") + operands[i];
    return s;
}

// The cast wraps negative numbers to 32 bits: objdump's -1 and our FFFFFFFF both become
// 4294967295.
std::string Value(int64_t v) { return std::to_string(static_cast<uint32_t>(v)); }

// Numbers in a token, read in the given base ("0x" always hexadecimal), written in decimal.
std::string Numbers(const std::string& token, int base) {
    // A number must not touch a letter or digit on either side, which leaves the 10 of r10 alone.
    // The character before it is captured too, since it belongs to the match and has to be written
    // back.
    static const std::regex kNumber(R"((^|[^a-z0-9])(-?)(0x[0-9a-f]+|[0-9a-f]+)(?![a-z0-9]))");
    std::string out;
    auto begin = std::sregex_iterator(token.begin(), token.end(), kNumber);
    std::size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        std::string digits = m[3];
        int b = base;
        if (digits.rfind("0x", 0) == 0) {
            digits = digits.substr(2);
            b = 16;
        }
        if (b == 10 && digits.find_first_not_of("0123456789") != std::string::npos) continue;  // a name, not a number
        int64_t v = static_cast<int64_t>(std::stoull(digits, nullptr, b));
        if (m[2].length() != 0) v = -v;
        // Copies everything since the last replaced number, including words skipped by the
        // continue above, because those leave last where it was.
        out += token.substr(last, static_cast<std::size_t>(m.position(0)) - last) + m[1].str() + Value(v);
        last = static_cast<std::size_t>(m.position(0) + m.length(0));
    }
    return out + token.substr(last);
}

// GNU register names and the combined system-register names.
std::string Register(const std::string& token) {
    static const std::map<std::string, std::string> kAliases = {{"zero", "r0"}, {"sp", "r3"},  {"gp", "r4"},
                                                                {"tp", "r5"},   {"ep", "r30"}, {"lp", "r31"}};
    static const std::regex kWord(R"([a-z][a-z0-9]*(/[a-z0-9]+)*)");
    std::string out;
    std::size_t last = 0;
    for (auto it = std::sregex_iterator(token.begin(), token.end(), kWord); it != std::sregex_iterator(); ++it) {
        std::string word = it->str();
        const auto slash = word.find('/');
        // Of names joined by a slash only the first is kept, unless the word begins with sr, which
        // stays whole. The alias lookup comes afterwards and so sees the shortened word.
        if (slash != std::string::npos && word.rfind("sr", 0) != 0) word = word.substr(0, slash);
        if (auto a = kAliases.find(word); a != kAliases.end()) word = a->second;
        out += token.substr(last, static_cast<std::size_t>(it->position()) - last) + word;
        // Advances by the length of the match, not of the replacement, so the dropped part after a
        // slash is not copied.
        last = static_cast<std::size_t>(it->position() + it->length());
    }
    return out + token.substr(last);
}

// Accepts aliases as well as plain names: sp gives 3 and r20 gives 20. What does not come out as
// an r name gives -1.
int RegisterNumber(const std::string& name) {
    const std::string r = Register(name);
    return r.size() > 1 && r[0] == 'r' ? std::stoi(r.substr(1)) : -1;
}

// {r20 - r23, lp} as the 12-bit list field of PREPARE and DISPOSE.
std::string List12(const std::string& token) {
    // Indexed by register number; the value is the register's bit in the list, or -1 if it cannot
    // be listed. The order is not monotonic, so a range has to be looked up register by register.
    // For {r20 - r23, lp} the bits are 6, 5, 4, 3 and 0, which makes 121.
    static const int kBits[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                  -1, -1, -1, -1, 6,  5,  4,  3,  10, 9,  8,  7,  2,  1,  11, 0};
    uint32_t list = 0;
    std::stringstream items(token.substr(1, token.size() - 2));
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto dash = item.find('-');
        const int from = RegisterNumber(item.substr(0, dash));
        // A single register is treated as a range from itself to itself. If its name is not
        // recognised, from is -1 and the loop below does nothing.
        const int to = dash == std::string::npos ? from : RegisterNumber(item.substr(dash + 1));
        for (int r = from; r >= 0 && r <= to; ++r)
            if (kBits[r] >= 0) list |= 1u << kBits[r];
    }
    return std::to_string(list);
}

// Synonyms share a code, so c and l both give 1 and it does not matter which name a disassembler
// prefers. An unknown name gives -1.
int ConditionCode(const std::string& name) {
    static const std::map<std::string, int> kCodes = {
        {"v", 0},  {"c", 1},   {"l", 1},  {"z", 2},   {"e", 2},   {"nh", 3}, {"s", 4},   {"n", 4},
        {"t", 5},  {"lt", 6},  {"le", 7}, {"nv", 8},  {"nc", 9},  {"nl", 9}, {"nz", 10}, {"ne", 10},
        {"h", 11}, {"ns", 12}, {"p", 12}, {"sa", 13}, {"ge", 14}, {"gt", 15}};
    const auto it = kCodes.find(name);
    return it == kCodes.end() ? -1 : it->second;
}

// Tells NormaliseObjdump when the first operand is a target address, which is read as hexadecimal
// without a prefix. bsh and bsw fit the short b pattern but are byte swaps on registers, so they
// are excluded.
bool IsBranch(const std::string& mnemonic) {
    return mnemonic == "jr" || mnemonic == "jarl" ||
           (mnemonic.size() <= 3 && mnemonic[0] == 'b' && mnemonic != "bsh" && mnemonic != "bsw");
}

// The branch mnemonics by the condition the objdump listing names them after.
std::string BranchName(const std::string& mnemonic) {
    static const std::map<std::string, std::string> kNames = {
        {"bc", "bl"}, {"bz", "be"}, {"bnc", "bnl"}, {"bnz", "bne"}};
    const auto it = kNames.find(mnemonic);
    return it == kNames.end() ? mnemonic : it->second;
}

}  // namespace

// Both question-mark texts, the one for an undefined encoding and the one for unreadable memory,
// count as illegal.
std::string NormaliseOurs(const std::string& text) {
    if (text == "????" || text == "???") return "(illegal)";
    const auto tab = text.find('\t');
    std::string mnemonic = Lower(text.substr(0, tab));
    std::vector<std::string> operands = SplitOperands(tab == std::string::npos ? "" : Lower(text.substr(tab + 1)));
    // The condition is part of our mnemonic and the first operand of objdump's.
    for (std::string& op : operands) op = Numbers(op, 16);
    // The stems are four letters long, which the substr(4) below depends on. SETFE with operand r5
    // becomes setf 2,r5.
    for (const char* stem : {"setf", "sasf", "cmov"}) {
        if (mnemonic.rfind(stem, 0) == 0) {
            const std::string cond = mnemonic.substr(4);
            mnemonic = stem;
            operands.insert(operands.begin(), std::to_string(ConditionCode(cond)));
        }
    }
    mnemonic = BranchName(mnemonic);
    return Join(mnemonic, operands);
}

// Works on the raw listing text. The steps after the loop rely on operands already being in
// decimal: a movhi value of -1 arrives there as 4294967295 and is masked to 65535, the same as our
// FFFF.
std::string NormaliseObjdump(const std::string& raw) {
    std::string text = Lower(raw);
    // Words that objdump lists as data rather than as an instruction count as illegal.
    if (text.rfind(".short", 0) == 0 || text.rfind(".long", 0) == 0) return "(illegal)";
    // Symbol notes go before the operands are split, so that a comma or an offset inside one is
    // not taken for an operand or a number.
    text = std::regex_replace(text, std::regex(R"(\s*<[^>]*>)"), "");
    const auto tab = text.find('\t');
    const std::string mnemonic = text.substr(0, tab);
    std::vector<std::string> operands = SplitOperands(tab == std::string::npos ? "" : text.substr(tab + 1));
    const bool condition = mnemonic == "setf" || mnemonic == "sasf" || mnemonic == "cmov";
    for (std::size_t i = 0; i < operands.size(); ++i) {
        std::string& op = operands[i];
        if (condition && i == 0) {
            // Only the part before a slash is looked up, so a condition written c/l is read as c
            // and gives 1.
            op = std::to_string(ConditionCode(op.substr(0, op.find('/'))));
        } else if (!op.empty() && op[0] == '{') {
            op = List12(op);
        } else {
            op = Register(op);
            // A jr to 1a2 gives 418, while a plain 10 elsewhere stays 10. Only the first operand
            // of a branch is an address; the link register of jarl comes second.
            op = Numbers(op, IsBranch(mnemonic) && i == 0 ? 16 : 10);
        }
    }
    // MOVHI's value is the upper half of a word; objdump lists it signed.
    if (mnemonic == "movhi" && !operands.empty()) operands[0] = std::to_string(std::stoul(operands[0]) & 0xFFFF);
    // A DISPOSE without a jump is listed with r0 as its register.
    if (mnemonic == "dispose" && operands.size() == 3 && operands[2] == "r0") operands.pop_back();
    return Join(mnemonic, operands);
}
