// Build-time tool: turns the UTF-8 string table (entry number, TAB, text with
// C escapes) into a C++ source holding the texts as code page 932 bytes, and
// the names of the messages (name, TAB, number) into the header of their
// numbers. A kMsg name is an engine message (entry number + 1), a kString name
// a string-table entry. A name whose entry is missing, a name given twice and
// a message with two names are refused.
// Usage: make_string_table strings.txt out.cpp message_names.txt out.h
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

bool Unescape(const std::string& in, std::string& out) {
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out.push_back(in[i]);
            continue;
        }
        if (++i == in.size()) return false;
        switch (in[i]) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case '\\': out.push_back('\\'); break;
            case '"': out.push_back('"'); break;
            default: return false;
        }
    }
    return true;
}

bool ToCp932(const std::string& utf8, std::string& out) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string buffer(utf8.size() * 2 + 4, '\0');
    char* src = const_cast<char*>(utf8.data());
    std::size_t srcLeft = utf8.size();
    char* dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) return false;
    out.assign(buffer.data(), static_cast<std::size_t>(dst - buffer.data()));
    return true;
}

// The names file: "name TAB number" lines; # starts a comment line.
int WriteNames(const char* namesPath, const char* headerPath, const std::map<unsigned, std::string>& entries) {
    std::ifstream in(namesPath);
    if (!in) {
        std::cerr << namesPath << ": cannot open\n";
        return 1;
    }
    std::ostringstream out;
    out << "// Generated from message_names.txt by make_string_table; do not edit.\n"
           "// Engine message n is string-table entry n + 1; a kString name is an entry itself.\n"
           "#pragma once\n\n#include <cstdint>\n\nusing MessageId = std::int16_t;\n\n";
    std::set<std::string> names;
    std::set<std::pair<char, unsigned long>> numbers;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        const std::string name = line.substr(0, tab);
        unsigned long number = 0;
        try {
            number = tab == std::string::npos ? 0x10000 : std::stoul(line.substr(tab + 1));
        } catch (...) {
            number = 0x10000;
        }
        const bool message = name.rfind("kMsg", 0) == 0;
        const bool string = name.rfind("kString", 0) == 0;
        const unsigned long entry = message ? number + 1 : number;
        const char* fault = nullptr;
        if ((!message && !string) || number > 0x7FFF) {
            fault = "bad line";
        } else if (!entries.count(static_cast<unsigned>(entry))) {
            fault = "no such entry in strings.txt";
        } else if (!names.insert(name).second) {
            fault = "name given twice";
        } else if (!numbers.insert({message ? 'm' : 's', number}).second) {
            fault = "a second name for one number";
        }
        if (fault) {
            std::cerr << namesPath << ":" << lineNo << ": " << fault << "\n";
            return 1;
        }
        out << "inline constexpr " << (message ? "MessageId " : "std::uint16_t ") << name << " = " << number << ";\n";
    }
    std::ofstream file(headerPath);
    file << out.str();
    return file ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: make_string_table strings.txt out.cpp message_names.txt out.h\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot open\n";
        return 1;
    }
    std::map<unsigned, std::string> entries;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t tab = line.find('\t');
        std::string text, bytes;
        unsigned long entry = 0;
        try {
            entry = std::stoul(line.substr(0, tab));
        } catch (...) {
            tab = std::string::npos;
        }
        if (tab == std::string::npos || entry > 0xFFFF || !Unescape(line.substr(tab + 1), text) ||
            !ToCp932(text, bytes) || !entries.emplace(entry, bytes).second) {
            std::cerr << argv[1] << ":" << lineNo << ": bad entry\n";
            return 1;
        }
    }
    std::ostringstream out;
    out << "// Generated from strings.txt by make_string_table; do not edit.\n"
           "#include \"resources/string_table.h\"\n\n#include <algorithm>\n#include <iterator>\n\n"
           "namespace {\nstruct Entry {\n    uint16_t id;\n    std::string_view text;  // a string literal of this "
           "table: valid for the whole run\n};\n"
           "using namespace std::string_view_literals;\nconstexpr Entry kEntries[] = {\n";
    for (const auto& [id, bytes] : entries) {
        out << "    {" << id << ", \"";
        for (unsigned char c : bytes) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out << hex;
        }
        out << "\"sv},\n";
    }
    out << "};\n}  // namespace\n\n"
           "static const Entry* Find(uint16_t entry) {\n"
           "    auto it = std::lower_bound(std::begin(kEntries), std::end(kEntries), entry,\n"
           "                               [](const Entry& e, uint16_t id) { return e.id < id; });\n"
           "    return it != std::end(kEntries) && it->id == entry ? it : nullptr;\n}\n\n"
           "std::string_view StringTableEntry(uint16_t entry) {\n"
           "    const Entry* e = Find(entry);\n    return e ? e->text : std::string_view();\n}\n\n"
           "bool StringTableHas(uint16_t entry) { return Find(entry) != nullptr; }\n";
    std::ofstream file(argv[2]);
    file << out.str();
    if (!file) return 1;
    return WriteNames(argv[3], argv[4], entries);
}
