// How a command is added: its word is in command_words.cpp already (every word
// of the debugger is); the owning layer writes the handler and adds one row
// {kCmdXXX, Handler} to its own table (engine/command_rows.cpp,
// symbols/command_rows.cpp, execution/command_rows.cpp,
// loader/command_rows.cpp; a layer without one adds the file, its
// XxxCommandRows() and a line in kLayerRows below), and deletes the code's line
// in commands_pending.cpp. A code left pending, registered by two layers or
// handling a word that must stay an error is refused when the registry is
// assembled, and the registry test fails.
#include "commands/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "commands/commands_pending.h"
#include "engine/command_loop.h"
#include "execution/command_rows.h"
#include "execution/code_window_events.h"
#include "execution/window_events.h"
#include "execution/window_services.h"
#include "loader/command_rows.h"
#include "loader/gui_load.h"
#include "symbols/command_rows.h"

namespace {

using RowSource = std::span<const CommandRow> (*)();
// CmdLayerRows calls each entry once and keeps the spans in this order, which also settles the
// fault text: when two layers claim one code, the later row is the one refused.
constexpr RowSource kLayerRows[] = {
    EngCommandRows,
    SymCommandRows,
    ExeCommandRows,
    LdCommandRows,
};

// `Q` is the one built-in with a text body.
constexpr const char* kQuitName = "Q";
constexpr const char* kQuitBody = "EXIT %0";

// names holds bare pointers into bodies, so bodies must not change once names is filled. A move
// keeps the strings where they are, but a copy of Tables would still point into the original's
// strings.
struct Tables {
    std::vector<BuiltinCommand> builtins;
    std::vector<std::string> bodies;
    std::vector<NameEntry> names;
    AssembledHandlers assembled;
};

// Passing b before a gives the descending order, and a word comes before its own prefix: DB sorts
// ahead of D. Bytes compare unsigned, so 0x80 and above rank over ASCII.
bool DescendingBytes(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

bool Contains(std::span<const CommandCode> codes, uint8_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// A code shared by several words is named after the first of them in words: with the built-in
// list, 0xA3 gives "code 0xA3 (D)".
std::string CodeText(uint8_t code, std::span<const BuiltinCommand> words) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", code);
    std::string text = std::string("code ") + hex;
    for (const BuiltinCommand& w : words) {
        if (w.code == code) return text + " (" + std::string(w.name) + ")";
    }
    return text;
}

Tables BuildTables() {
    Tables t;
    t.builtins.assign(CmdBuiltinWords().begin(), CmdBuiltinWords().end());
    std::sort(t.builtins.begin(), t.builtins.end(),
              [](const BuiltinCommand& a, const BuiltinCommand& b) { return DescendingBytes(a.name, b.name); });
    t.bodies.reserve(t.builtins.size() + 1);
    struct Named {
        std::string_view name;  // a command word's string literal: valid for the whole run
        std::size_t body;
    };
    std::vector<Named> named;
    for (const auto& b : t.builtins) {
        // The body is the code byte and a CR, so words of one code get equal bodies: D and DB both
        // give 0xA3 0x0D.
        t.bodies.push_back(std::string(1, static_cast<char>(b.code)) + "\r");
        named.push_back({b.name, t.bodies.size() - 1});
    }
    t.bodies.push_back(kQuitBody);
    named.push_back({kQuitName, t.bodies.size() - 1});
    std::sort(named.begin(), named.end(),
              [](const Named& a, const Named& b) { return DescendingBytes(a.name, b.name); });
    // The pointers are taken only now that bodies has its last entry: growth could move short
    // strings, whose characters may lie inside the string object itself.
    for (const auto& n : named) t.names.push_back({n.name.data(), t.bodies[n.body].c_str()});
    t.assembled = CmdAssembleHandlers(CmdLayerRows(), CmdPendingCodes(), CmdErrorCodes(), CmdBuiltinWords());
    return t;
}

}  // namespace

std::span<const std::span<const CommandRow>> CmdLayerRows() {
    static const auto rows = [] {
        std::array<std::span<const CommandRow>, std::size(kLayerRows)> r;
        std::transform(std::begin(kLayerRows), std::end(kLayerRows), r.begin(), [](RowSource s) { return s(); });
        return r;
    }();
    return rows;
}

AssembledHandlers CmdAssembleHandlers(std::span<const std::span<const CommandRow>> layers,
                                      std::span<const CommandCode> pending, std::span<const CommandCode> errors,
                                      std::span<const BuiltinCommand> words) {
    AssembledHandlers a;
    a.handlers.fill(nullptr);
    // Only the first fault is kept; the checks go on, but a refused row never reaches the table.
    auto refuse = [&](uint8_t code, const char* why) {
        if (a.fault.empty()) a.fault = CodeText(code, words) + why;
    };
    for (const auto& rows : layers) {
        for (const CommandRow& row : rows) {
            // This test comes first because later ones index with code - 0xA0, which would be
            // negative for a smaller code; a one-byte code reaches at most 95, the last slot.
            if (row.code < kFirstCommandCode) {
                refuse(row.code, " is no command code");
            } else if (!row.handler) {
                refuse(row.code, " has a row without a handler");
            } else if (a.handlers[row.code - kFirstCommandCode]) {
                refuse(row.code, " is registered twice");
            } else if (Contains(pending, row.code)) {
                refuse(row.code, " has a handler and is still in the pending list");
            } else if (Contains(errors, row.code)) {
                refuse(row.code, " has a handler but is a command error");
            } else {
                a.handlers[row.code - kFirstCommandCode] = row.handler;
            }
        }
    }
    for (CommandCode code : pending) {
        if (code < kFirstCommandCode) {
            refuse(code, " is no command code");
        } else if (Contains(errors, code)) {
            refuse(code, " is pending but is a command error");
        } else if (!a.handlers[code - kFirstCommandCode]) {
            a.handlers[code - kFirstCommandCode] = CmdPendingCommand;
        }
    }
    // Statement codes lie below 0xA0 and are skipped. A code without a word, such as 0xDA, is not
    // checked here and falls to EngIllegalCommand when no row has it.
    for (const BuiltinCommand& w : words) {
        if (w.code >= kFirstCommandCode && !a.handlers[w.code - kFirstCommandCode] && !Contains(errors, w.code)) {
            refuse(w.code, " has neither a handler nor a line in the pending list");
        }
    }
    // Filled last because a null slot means "free" to the checks above; done earlier, each row
    // would look registered twice.
    for (CommandHandler& h : a.handlers) {
        if (!h) h = EngIllegalCommand;
    }
    return a;
}

void CmdInstall() {
    // The tables are static so that views into them outlive this call, and a second call reuses
    // them. The fault test precedes the install steps, so a faulty registry installs nothing.
    static const Tables tables = BuildTables();
    if (!tables.assembled.fault.empty()) {
        std::fprintf(stderr, "command registry: %s\n", tables.assembled.fault.c_str());
        std::abort();
    }
    EngInstallCommandTables({tables.builtins, tables.names, tables.assembled.handlers});
    CmdInstallEngineHooks();
    ExeInstallGuiOperations();
    ExeInstallGuiEvents();
    ExeInstallCodeWindowEvents();
    LdInstallGuiLoad();
}
