// Writes the program a DWARF 2 load left in the symbol database as a COFF
// module: the ELF file's sections, the publics with their types, the file,
// function and block records with their variables, the line rows of each
// function, and struct, enum, pointer, array and function types. Loading it
// with the COFF reader must give the database back, less what COFF cannot
// say (qualifiers, 8-byte integers, void, register-relative frames).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/loader/unpacked_scope.h"
#include "loader/elf_file.h"
#include "store/symbol_handle.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/type_ops.h"
#include "symbols/type_table.h"
#include "tests/loader/coff_writer.h"
#include "tests/loader/program_snapshot.h"

// Replays the symbol database as one stream of COFF symbols, so the order of the calls is the
// order in the finished module. Build copies the sections, converts the types so that their tags
// are written, emits the scopes, and last adds the publics that no function block has covered.
// Convert and Tag call each other down through a type, while tags_ and building_ keep a tag from
// being written twice or without end. Output gathers in w_ and is not reset, so one object serves
// one Build, and the database must still hold the program whose ELF bytes are passed in.
class CoffFromDatabase {
public:
    std::vector<std::uint8_t> Build(const std::vector<std::uint8_t>& elf) {
        ElfImage image;
        ElfParse(elf, image);
        for (const auto& s : image.sections) {
            // Takes sections that occupy memory and have bytes in the file. A NOBITS section such
            // as .bss has none to copy; its variables still come out as symbols with their
            // addresses.
            if (s.type != kShtProgbits || !(s.flags & kShfAlloc) || s.bytes.empty()) continue;
            const std::int16_t n = w_.Section(std::string(s.name), s.address, {s.bytes.begin(), s.bytes.end()});
            // The first section's number serves for the symbols with an address, data included. 0
            // stands for "none yet", which relies on section numbers starting at 1.
            if (text_ == 0) text_ = n;
        }
        // Tags first, so that every later symbol finds its tag written.
        for (std::uint32_t p = 0; p < SymPublicCount(); ++p) Convert(SymPublicRecord(p)->type);
        // Called for the tags it writes, the result is dropped. A tag first met inside Scopes
        // would put its symbols between those of a function.
        for (std::uint32_t i = 0; i < SymScopeCount(); ++i) Convert(SymScopeRecord(i)->type);
        Scopes();
        for (std::uint32_t p = 0; p < SymPublicCount(); ++p) {
            const PublicSymbol& r = *SymPublicRecord(p);
            const std::string name(SymPublicName(r));
            // Scopes must have filled functions_ by now, or a function would appear a second time
            // as a bare symbol. The address is part of the key and so is the name: a second name
            // at the same address is still written.
            if (name.empty() || functions_.count({r.address, name})) continue;
            const Coff c = Convert(r.type);
            w_.Symbol(name, r.address, text_, c.type, 2, Aux(c));
        }
        return w_.File();
    }

private:
    // A type in COFF terms: the 16-bit type word and what its auxiliary entry needs. Type 0 means
    // no type, dims runs outermost first, and aux says whether an entry is written at all.
    struct Coff {
        std::uint16_t type = 0;
        std::uint32_t tag = 0;
        std::uint32_t size = 0;
        std::array<std::uint16_t, 4> dims{};
        bool aux = false;
    };
    // A function or inner block still to be ended. `end` is the address of its last byte, not one
    // past it: 16 bytes at 0x100 end at 0x10F.
    struct Open {
        bool function;
        std::uint32_t end;
    };

    static std::vector<CoffWriter::Aux> Aux(const Coff& c) {
        if (!c.aux) return {};
        return {CoffWriter::TagAux(c.tag, static_cast<std::uint16_t>(c.size), c.dims)};
    }
    // Puts derivation d (1 pointer, 2 function, 3 array) into bits 4 and 5, the outermost place,
    // and moves the older ones up by two bits. For an array of pointers to int, 4 becomes 0x14 and
    // then 0x74.
    static Coff Derive(Coff c, unsigned d) {
        // Six derivations fill the word. With the top pair taken another shift would lose it, so
        // the whole type falls back to 4, int, without tag or dimensions.
        if (c.type & 0xC000) return Coff{4};
        c.type = static_cast<std::uint16_t>((c.type & 0xF) | (c.type & 0xFFF0) << 2 | d << 4);
        return c;
    }

    // Typedefs are resolved first, so the module carries the types behind them and no typedef
    // symbols. For a struct or enum not met before, the call also writes its tag symbols.
    Coff Convert(TypeNumber t) {
        if (t == 0 || t == kTypeNoneAlt) return {};
        const TypeNumber r = ValResolveTypedef(t);
        if (r == 0) return {};
        if (TypeIsBuiltin(r)) {
            // Several builtin numbers share one COFF code: indexes 2 and 10 to 13 all give 4. What
            // told them apart is lost in the module.
            static constexpr std::uint16_t kBase[16] = {2, 3, 4, 5, 12, 13, 14, 15, 6, 7, 4, 4, 4, 4, 12, 1};
            Coff c{kBase[r & kTypeBaseMask]};
            return (r & kTypePointerBits) ? Derive(c, 1) : c;
        }
        const TypeString s = SymTypeString(r);
        TypeStringReader reader(s, 1);
        switch (s.Kind()) {
            case kTypeKindPointer: {
                const auto [form, target] = PointerOf(s);
                Coff inner = Convert(target);
                // A target without a type is written as void: the pointer becomes 0x11 and not
                // 0x10.
                if (inner.type == 0) inner.type = 1;
                return Derive(inner, 1);
            }
            case kTypeKindArray: {
                const auto [count, element] = ArrayOf(s);
                Coff c = Derive(Convert(element), 3);
                // The element's dimensions move back to make room for this one in front. For
                // int[2][3] the element brings {3} and type 0x34; the result is {2, 3}, type 0xF4
                // and 2 * 12 = 24 bytes. A fifth dimension drops off the end.
                for (int i = 3; i > 0; --i) c.dims[i] = c.dims[i - 1];
                c.dims[0] = static_cast<std::uint16_t>(count);
                c.size = count * ValSizeOfType(element);
                c.aux = true;
                return c;
            }
            case kTypeKindFunction: {
                std::uint8_t mark = 0;
                TypeNumber result = 0;
                // The mark has to be read for the reader to stand on the result type. Argument
                // types are not put in the word; arguments show only as symbols of the function's
                // scope.
                reader.Byte(mark);
                Coff inner{1};
                if (reader.Peek() != kTypeReturnsNothing && reader.Ref(result)) inner = Convert(result);
                return Derive(inner, 2);
            }
            case kTypeKindStruct:
            case kTypeKindEnum: return Tag(r, s);
            default: return Coff{4};
        }
    }

    // Returns a reference to the struct or enum r, writing the tag, its members and .eos on the
    // first call and taking the index from tags_ afterwards.
    Coff Tag(TypeNumber r, TypeString s) {
        const bool isEnum = s.Kind() == kTypeKindEnum;
        const std::uint32_t size = ValSizeOfType(r);
        if (!tags_.count(r)) {
            if (building_.count(r)) return Coff{4};  // a tag reached through itself: COFF names it later
            building_.insert(r);
            std::string tag;
            struct Member {
                std::string name;
                std::uint32_t offset;
                Coff type;
                std::uint8_t width;
            };
            // Members are collected before anything is written, since Convert may write another
            // tag on the way, and its symbols must not land between this tag and its .eos.
            std::vector<Member> members;
            TypeStringReader reader(s, 1);
            std::string_view name;
            if (isEnum) {
                TypeNumber underlying = 0;
                reader.Ref(underlying);
                reader.Name(name);
                tag = name;
                for (std::uint32_t value = 0; reader.Name(name) && reader.OffsetField(value);) {
                    members.push_back({std::string(name), value, {}, 0});
                }
            } else {
                // Size and count are read only to reach the name behind them; the members come
                // through the cursor that ValMemberCount sets.
                std::uint32_t bits = 0, count = 0;
                reader.SizeField(bits);
                reader.CountField(count);
                reader.Name(name);
                tag = name;
                MemberCursor cursor;
                ValMemberCount(s, cursor);
                for (MemberInfo m; ValNextMember(cursor, m);) {
                    const bool field = m.location == MemberInfo::Location::kBitField;
                    members.push_back(
                        {std::string(m.name), m.offset, Convert(m.type), field ? m.bitWidth : std::uint8_t{0}});
                }
            }
            const std::uint32_t index = w_.Symbol(tag, 0, -2, isEnum ? 10 : 8, isEnum ? 15 : 10,
                                                  {CoffWriter::TagAux(0, static_cast<std::uint16_t>(size))});
            for (const Member& m : members) {
                // Width 0 marks an ordinary member. A bit field's value counts in bits, other
                // members' in bytes: byte offset 4 is written as 32.
                if (isEnum)
                    w_.Symbol(m.name, m.offset, -1, 11, 16);
                else if (m.width)
                    w_.Symbol(m.name, m.offset * 8, -1, m.type.type, 18, {CoffWriter::FieldAux(m.width)});
                else
                    w_.Symbol(m.name, m.offset, -1, m.type.type, 8, Aux(m.type));
            }
            w_.Symbol(".eos", size, -1, 0, 102, {CoffWriter::TagAux(index, static_cast<std::uint16_t>(size))});
            // Recorded only after .eos, so that tags_ holds finished tags and building_ the ones
            // under way.
            tags_[r] = index;
            building_.erase(r);
        }
        Coff c{static_cast<std::uint16_t>(isEnum ? 10 : 8)};
        c.tag = tags_[r];
        c.size = size;
        c.aux = true;
        return c;
    }

    // The rows of [start, end) in `file`: the first at start, then by address.
    // A function without rows there (its code all from a header) gets no line
    // table: its line-table offset stays 0, in no table, so it keeps its
    // variables and gains no made-up first line.
    void FunctionLines(std::uint32_t symbol, std::uint32_t start, std::uint32_t end, const std::string& file,
                       std::uint16_t& first) {
        const auto rows = LineRowsIn(start, end, file);
        first = 1;
        if (rows.empty()) return;
        first = static_cast<std::uint16_t>(rows.front().second);
        std::vector<CoffWriter::Line> lines = {{symbol, 0}};
        for (const auto& [address, line] : rows) {
            if (line >= first) lines.push_back({address, static_cast<std::uint16_t>(line - first + 1)});
        }
        // symbol + 1 is the function's auxiliary entry, where the offset of its line table
        // belongs.
        w_.LineOffsetAt(symbol + 1, text_, w_.Lines(text_, lines));
    }

    void Scopes() {
        std::vector<Open> open;
        std::map<std::uint32_t, std::string> staticFunctions;
        std::string file;
        std::uint32_t arguments = 0;
        for (std::uint32_t i = 0; i < SymScopeCount(); ++i) {
            const UnpackedScope r = Unpacked(*SymScopeRecord(i));
            const Coff c = Convert(r.type);
            switch (r.kind) {
                case kScopeFile:
                    file = HandleText(r.name);
                    w_.Symbol(".file", 0, -2, 0, 103, {w_.FileAux(file)});
                    break;
                case kScopeStatic:
                    // 0x20 in the outermost derivation means a function. Its name is only noted
                    // here, and the block record that follows at the same address writes the
                    // symbol.
                    if (open.empty() && (c.type & 0x30) == 0x20)
                        staticFunctions[r.address] = HandleText(r.name);
                    else
                        w_.Symbol(HandleText(r.name), r.address, text_, c.type, 3, Aux(c));
                    break;
                case kScopeBlock: {
                    const std::uint32_t end = r.address + r.size - 1;
                    // With something open this is an inner block; with nothing open it is a
                    // function's outer block, which needs a name, a size and lines.
                    if (!open.empty()) {
                        w_.Symbol(".bb", r.address, text_, 0, 100, {CoffWriter::BlockAux(0, 0)});
                        open.push_back({false, end});
                        break;
                    }
                    // A copy: a map key bound to a field of the packed record would be misaligned.
                    const std::uint32_t start = r.address;
                    std::string name = staticFunctions.count(start) ? staticFunctions[start] : std::string();
                    // The search may answer with a public below the address, hence the comparison
                    // further down. It returns the rank plus one, with 0 for none.
                    const std::uint32_t rank = SymFindAtOrBelow(r.address);
                    const PublicSymbol* p = rank ? SymPublicByRank(rank - 1) : nullptr;
                    const bool external = name.empty() && p && p->address == r.address;
                    if (external) name = SymPublicName(*p);
                    const std::uint32_t symbol = w_.Symbol(name, r.address, text_, c.type, external ? 2 : 3,
                                                           {CoffWriter::FunctionAux(r.size, 0)});
                    functions_.insert({r.address, name});
                    std::uint16_t first = 1;
                    FunctionLines(symbol, r.address, r.address + r.size, file, first);
                    w_.Symbol(".bf", r.address, text_, 0, 101, {CoffWriter::BlockAux(first, 0)});
                    // The first variables at the function's own level, as many as its type has
                    // arguments, are written as arguments. Those of inner blocks do not count,
                    // because open then holds more than one entry.
                    arguments = ValArgumentCount(r.type);
                    open.push_back({true, end});
                    break;
                }
                case kScopeFrame:
                case kScopeRegister: {
                    if (r.kind == kScopeFrame && r.base != 0) break;  // no register-relative frames in COFF
                    const bool argument = open.size() == 1 && arguments > 0;
                    if (argument) --arguments;
                    // Storage classes: 9 argument and 1 automatic on the frame, 17 argument and 4
                    // variable in a register.
                    const std::uint8_t storage = r.kind == kScopeFrame ? (argument ? 9 : 1) : (argument ? 17 : 4);
                    w_.Symbol(HandleText(r.name), r.address, -1, c.type, storage, Aux(c));
                    break;
                }
                case kScopeEnd:
                    // An end without an open block is passed over, as open.back() needs an entry.
                    if (open.empty()) break;
                    w_.Symbol(open.back().function ? ".ef" : ".eb", open.back().end, text_, 0,
                              open.back().function ? 101 : 100, {CoffWriter::BlockAux(0, 0)});
                    open.pop_back();
                    break;
                default: break;
            }
        }
    }

    CoffWriter w_;
    std::int16_t text_ = 0;
    // Symbol index of the finished tag for a resolved type number.
    std::map<TypeNumber, std::uint32_t> tags_;
    std::set<TypeNumber> building_;
    std::set<std::pair<std::uint32_t, std::string>> functions_;
};
