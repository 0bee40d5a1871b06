// Writes the program a DWARF 2 load left in the symbol database as the -XN
// dialect's sections: a unit per file record with its code range, functions
// with their blocks, parameters and variables, global variables with their
// types, struct (bit fields included), enum, array and function type records,
// and the line rows of each function in .vline.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/loader/unpacked_scope.h"
#include "store/symbol_handle.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/type_ops.h"
#include "symbols/type_table.h"
#include "tests/loader/program_snapshot.h"
#include "tests/loader/vdebug_writer.h"

// The scope walk and the type conversion share the writer w_ and the map done_, so a type is
// written once and then referred to by its section offset. One object serves one Build: a second
// call would append the scopes and variables again. The symbol database is read live, so Build has
// to run before another load replaces its contents.
class VdebugFromDatabase {
public:
    VdebugWriter Build() {
        // Types go first because Convert appends records of its own. Once they stand in done_, the
        // Convert calls made later by Scopes return a reference without writing, so no struct or
        // enum record lands among a function's records.
        for (std::uint32_t p = 0; p < SymPublicCount(); ++p) Convert(SymPublicRecord(p)->type);
        for (std::uint32_t i = 0; i < SymScopeCount(); ++i) Convert(SymScopeRecord(i)->type);
        Scopes();
        for (std::uint32_t p = 0; p < SymPublicCount(); ++p) {
            const PublicSymbol& r = *SymPublicRecord(p);
            const TypeString s = SymTypeString(ValResolveTypedef(r.type));
            if (r.type == 0 || s.Kind() == kTypeKindFunction) continue;
            auto a = Attributes(Convert(r.type));
            a.insert(a.begin(), {15, w_.Name(std::string(SymPublicName(r)))});
            a.push_back({23, r.address});
            w_.Record(13, a);
        }
        return w_;
    }

private:
    using Attrs = std::vector<VdebugWriter::Attribute>;
    struct Ref {
        std::uint16_t code = 20;  // 20 base type, 44 record offset
        std::uint32_t value = 7;
        std::uint32_t pointers = 0;
    };

    // Pointers have no record of their own: a pointer to a pointer to base type 7 becomes {20, 7},
    // {43, 1}, {43, 1}.
    static Attrs Attributes(const Ref& r) {
        Attrs a = {{r.code, r.value}};
        for (std::uint32_t i = 0; i < r.pointers; ++i) a.push_back({43, 1});
        return a;
    }

    // Typedefs are resolved first, so an alias shares the record of its underlying type. Records a
    // type refers to are written before its own, as their offsets are values in it. A recursive
    // call may grow w_, so a group of records is begun after its last Convert call.
    Ref Convert(TypeNumber t) {
        const TypeNumber r = ValResolveTypedef(t);
        if (r == 0 || r == kTypeNoneAlt) return Ref{20, 0};
        if (TypeIsBuiltin(r)) {
            static constexpr std::uint32_t kCodes[16] = {1, 4, 7, 7, 3, 6, 9, 9, 14, 15, 7, 7, 7, 7, 21, 20};
            return Ref{20, kCodes[r & kTypeBaseMask], (r & kTypePointerBits) ? 1u : 0u};
        }
        if (done_.count(r)) return Ref{44, done_[r]};
        const TypeString s = SymTypeString(r);
        TypeStringReader reader(s, 1);
        switch (s.Kind()) {
            case kTypeKindPointer: {
                const auto [form, target] = PointerOf(s);
                // A pointer back to a struct still being converted would recurse without end, and
                // that struct has no offset yet. It is written as a pointer to base type 20, the
                // code also used for a function returning nothing.
                Ref inner = building_.count(ValResolveTypedef(target)) ? Ref{20, 20} : Convert(target);
                ++inner.pointers;
                return inner;
            }
            case kTypeKindArray: {
                const auto [count, element] = ArrayOf(s);
                Attrs a = Attributes(Convert(element));
                // Attribute 4 is the size in bytes, not the element count: five elements of 4
                // bytes give 20.
                a.insert(a.begin(), {4, count * ValSizeOfType(element)});
                return Ref{44, done_[r] = w_.Record(2, a)};
            }
            case kTypeKindStruct: {
                building_.insert(r);
                std::uint32_t bits = 0, count = 0;
                std::string_view tag;
                reader.SizeField(bits);
                reader.CountField(count);
                reader.Name(tag);
                // Members are collected before record 1 goes out: converting a member's type may
                // write records, and those must not fall between the struct's record and its
                // closing record 8.
                std::vector<Attrs> members;
                MemberCursor cursor;
                ValMemberCount(s, cursor);
                for (MemberInfo m; ValNextMember(cursor, m);) {
                    // A bit field's place is its bit offset, its width the member's size.
                    const bool field = m.location == MemberInfo::Location::kBitField;
                    Attrs a = Attributes(Convert(m.type));
                    a.insert(a.begin(), {15, w_.Name(std::string(m.name))});
                    a.push_back({4, field ? m.offset * 8 + m.bitPosition : m.offset});
                    if (field) a.push_back({29, m.bitWidth});
                    members.push_back(a);
                }
                const std::uint32_t at =
                    w_.Record(1, {{15, w_.Name(std::string(tag))}, {4, ValSizeOfType(r)}, {5, count}});
                for (const Attrs& a : members) w_.Record(21, a);
                w_.Record(8, {});
                building_.erase(r);
                return Ref{44, done_[r] = at};
            }
            case kTypeKindFunction: {
                std::uint8_t mark = 0;
                TypeNumber result = 0;
                reader.Byte(mark);
                // A function returning nothing has a marker where the result type would stand, so
                // Peek comes before Ref. A result that cannot be read is treated alike.
                const Ref returns =
                    reader.Peek() == kTypeReturnsNothing || !reader.Ref(result) ? Ref{20, 20} : Convert(result);
                return Ref{44, done_[r] = w_.Record(11, Attributes(returns))};
            }
            case kTypeKindEnum: {
                TypeNumber underlying = 0;
                std::string_view name;
                reader.Ref(underlying);
                reader.Name(name);
                // The enum's own name is written before the loop reuses the variable for the
                // enumerators. The loop ends at the first name or value that cannot be read.
                const std::uint32_t at = w_.Record(9, {{15, w_.Name(std::string(name))}});
                for (std::uint32_t value = 0; reader.Name(name) && reader.OffsetField(value);)
                    w_.Record(4, {{15, w_.Name(std::string(name))}, {4, value}});
                w_.Record(8, {});
                return Ref{44, done_[r] = at};
            }
            default: return Ref{20, 7};
        }
    }

    void Lines(std::uint32_t start, std::uint32_t end, const std::string& file) {
        const auto rows = LineRowsIn(start, end, file);
        w_.Line(0, start, 0);
        for (const auto& [address, line] : rows) w_.Line(line, 0, address - start);
    }

    void Scopes() {
        struct Open {
            bool function;
            std::uint32_t start, end;
        };
        // The bottom entry of this stack is the function, the others are its nested blocks. A
        // function comes out as record 12 or 17, record 19 for its outer block, the contents, then
        // records 5 and 7.
        std::vector<Open> open;
        std::map<std::uint32_t, std::string> staticFunctions;
        std::string file;
        std::uint32_t arguments = 0;
        for (std::uint32_t i = 0; i < SymScopeCount(); ++i) {
            const UnpackedScope r = Unpacked(*SymScopeRecord(i));
            switch (r.kind) {
                case kScopeFile: {
                    file = HandleText(r.name);
                    const auto [low, high] = FunctionsRange(i);
                    w_.Record(22, {{15, w_.Name(file)}});
                    w_.Record(26, {{4, low}, {21, high}});
                    break;
                }
                case kScopeStatic: {
                    if (open.empty() && SymTypeString(ValResolveTypedef(r.type)).Kind() == kTypeKindFunction) {
                        // A file-level static of function type is not a variable: it lends its
                        // name to the block at the same address, and so has to come before that
                        // block.
                        staticFunctions[r.address] = HandleText(r.name);
                        break;
                    }
                    Attrs a = Attributes(Convert(r.type));
                    a.insert(a.begin(), {15, w_.Name(HandleText(r.name))});
                    a.push_back({23, r.address});
                    w_.Record(20, a);
                    break;
                }
                case kScopeBlock: {
                    if (!open.empty()) {
                        w_.Record(19, {});
                        open.push_back({false, r.address, r.address + r.size});
                        break;
                    }
                    const bool isStatic = staticFunctions.count(r.address) != 0;
                    std::string name = isStatic ? staticFunctions[r.address] : std::string();
                    // The rank is one-based, with 0 for no public at or below the address. The
                    // nearest public may lie below the function, so its name is taken on an exact
                    // match; otherwise the name stays empty.
                    const std::uint32_t rank = SymFindAtOrBelow(r.address);
                    const PublicSymbol* p = rank ? SymPublicByRank(rank - 1) : nullptr;
                    if (!isStatic && p && p->address == r.address) name = SymPublicName(*p);
                    const TypeString s = SymTypeString(ValResolveTypedef(r.type));
                    // Position 2 lies behind the kind and mark bytes, the place Convert's function
                    // case reaches after reading its mark.
                    TypeStringReader reader(s, 2);
                    TypeNumber result = 0;
                    const Ref returns =
                        reader.Peek() == kTypeReturnsNothing || !reader.Ref(result) ? Ref{20, 20} : Convert(result);
                    arguments = ValArgumentCount(r.type);
                    Attrs a = Attributes(returns);
                    a.insert(a.begin(), {{15, w_.Name(name)}, {4, r.address}, {21, r.address + r.size}});
                    a.push_back({33, arguments});
                    w_.Record(isStatic ? 17 : 12, a);
                    w_.Record(19, {});
                    Lines(r.address, r.address + r.size, file);
                    open.push_back({true, r.address, r.address + r.size});
                    break;
                }
                case kScopeFrame:
                case kScopeRegister: {
                    if (r.kind == kScopeFrame && r.base != 0) break;
                    // Parameters are told by their place: with two arguments, the first two frame
                    // or register variables directly in the function's outer block become record
                    // 10 and the next one record 20. Variables of inner blocks do not use up the
                    // count.
                    const bool argument = open.size() == 1 && arguments > 0;
                    if (argument) --arguments;
                    Attrs a = Attributes(Convert(r.type));
                    a.insert(a.begin(), {15, w_.Name(HandleText(r.name))});
                    a.push_back({static_cast<std::uint16_t>(r.kind == kScopeFrame ? 24 : 25), r.address});
                    w_.Record(argument ? 10 : 20, a);
                    break;
                }
                case kScopeEnd:
                    if (open.empty()) break;
                    w_.Record(5, {{4, open.back().start}, {21, open.back().end}});
                    if (open.back().function) w_.Record(7, {});
                    open.pop_back();
                    break;
                default: break;
            }
        }
    }

    VdebugWriter w_;
    // Section offset of the record written for a resolved type. Pointers and built-in types are
    // not entered.
    std::map<TypeNumber, std::uint32_t> done_;
    std::set<TypeNumber> building_;
};
