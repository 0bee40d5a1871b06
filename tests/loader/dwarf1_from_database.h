// Writes the program a DWARF 2 load left in the symbol database as DWARF 1
// .debug and .line sections: a first unit without lines holding the type
// entries, a unit per file record with its functions, blocks, parameters,
// variables and line table, and a last unit with the global variables;
// .debug_srcinfo and .debug_sfnames name each unit's file for its lines.
// References are entry offsets of fixed size, so the sections are written
// twice: the first pass finds where each type entry lies, the second refers
// to it (a struct reached through itself included).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/symbol_handle.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/type_ops.h"
#include "symbols/type_table.h"
#include "tests/loader/dwarf1_writer.h"
#include "tests/loader/program_snapshot.h"
#include "tests/loader/unpacked_scope.h"

// Walks the public and scope records of the loaded symbol database and hands matching entries to a
// Dwarf1Writer. Build runs Pass twice; both passes meet the types in the same order and write
// entries of the same sizes, so an offset noted in the first still holds in the second. Convert
// turns a type number into a Ref, writing entries for types it has not met, and TypeAttr encodes
// that Ref where an entry uses it. Scopes relies on Pass having converted the records' types
// before it. The database must stay loaded and unchanged until Build returns.
class Dwarf1FromDatabase {
public:
    Dwarf1Writer Build() {
        Pass();
        // Also replaces the zeros that Entry's lookups left in first_ with the real offsets, which
        // the second Pass then reads.
        first_ = done_;
        Pass();
        return w_;
    }

private:
    using D = Dwarf1Writer;
    using Attrs = std::vector<D::Attr>;
    enum Tag : std::uint16_t {
        kArray = 0x01,
        kEnum = 0x04,
        kParameter = 0x05,
        kGlobalSubroutine = 0x06,
        kGlobalVariable = 0x07,
        kBlock = 0x0B,
        kLocal = 0x0C,
        kMember = 0x0D,
        kUnit = 0x11,
        kStruct = 0x13,
        kSubroutine = 0x14,
        kSubroutineType = 0x15,
    };
    // A type as DWARF 1 names it: a fundamental type or an entry, under
    // modifiers (1 pointer, 2 reference), the outermost first.
    struct Ref {
        bool fundamental = true;
        // A fundamental type code, or the offset of a type entry when fundamental is false. The
        // default 7 is DWARF 1's int, which Convert returns for a kind it has no case for.
        std::uint32_t value = 7;
        std::vector<std::uint8_t> modifiers;
    };

    // One opcode byte and a four-byte operand. The add, opcode 7, takes no operand, so callers
    // pass it as the one-byte list {7}.
    static D::Bytes Op(std::uint8_t op, std::uint32_t operand) {
        D::Bytes b = {op};
        const D::Bytes v = D::Le(operand, 4);
        b.insert(b.end(), v.begin(), v.end());
        return b;
    }
    static D::Attr Location(std::initializer_list<D::Bytes> ops) {
        D::Bytes expression;
        for (const D::Bytes& op : ops) expression.insert(expression.end(), op.begin(), op.end());
        return D::Block(0x23, expression);
    }
    // Chooses among four attributes: fundamental or entry, with or without modifiers. With
    // modifiers the value is a block, modifier bytes first and the type last: a pointer to int is
    // the byte 1 and a two-byte 7, three bytes in all, and a pointer to a struct is the byte 1 and
    // a four-byte offset, five bytes.
    static D::Attr TypeAttr(const Ref& r) {
        if (r.modifiers.empty())
            return r.fundamental ? D::U16(0x55, static_cast<std::uint16_t>(r.value)) : D::U32(0x72, r.value);
        D::Bytes block = r.modifiers;
        const D::Bytes v = D::Le(r.value, r.fundamental ? 2 : 4);
        block.insert(block.end(), v.begin(), v.end());
        return D::Block(r.fundamental ? 0x63 : 0x83, block);
    }
    static Attrs Named(const std::string& name, std::initializer_list<D::Attr> rest) {
        Attrs a = {D::Str(0x38, name)};
        a.insert(a.end(), rest.begin(), rest.end());
        return a;
    }

    void Pass() {
        w_ = D{};
        // Must start empty: Convert skips a type it finds here, so offsets kept from the first
        // pass would leave the second without its type entries.
        done_.clear();
        w_.Entry(kUnit, {D::Str(0x38, "types")}, true);
        // The types that later entries name are converted here, while only this unit is open.
        // Scopes and the globals loop then find them in done_, so no type entry lands among a
        // function's children.
        for (std::uint32_t p = 0; p < SymPublicCount(); ++p) Convert(SymPublicRecord(p)->type);
        for (std::uint32_t i = 0; i < SymScopeCount(); ++i) Convert(SymScopeRecord(i)->type);
        w_.End();
        Scopes();
        w_.Entry(kUnit, {D::Str(0x38, "globals")}, true);
        for (std::uint32_t p = 0; p < SymPublicCount(); ++p) {
            const PublicSymbol& r = *SymPublicRecord(p);
            // Functions are left to Scopes, which writes them as subroutines with their code
            // ranges.
            if (r.type == 0 || SymTypeString(ValResolveTypedef(r.type)).Kind() == kTypeKindFunction) continue;
            w_.Entry(kGlobalVariable,
                     Named(std::string(SymPublicName(r)), {TypeAttr(Convert(r.type)), Location({Op(3, r.address)})}));
        }
        w_.End();
    }

    // A type written in this pass has its offset in done_. A struct met again through its own
    // members is not there yet, so its offset comes from first_; in the first pass that lookup
    // yields 0, which takes the same four bytes, so nothing behind it moves.
    Ref Entry(TypeNumber r) { return Ref{false, done_.count(r) ? done_[r] : first_[r], {}}; }

    Ref Convert(TypeNumber t) {
        const TypeNumber r = ValResolveTypedef(t);
        if (r == 0 || r == kTypeNoneAlt) return Ref{true, 20, {}};
        if (TypeIsBuiltin(r)) {
            // The base bits of the type number are the index: 0x86, an unsigned int, picks entry 6
            // and so code 9.
            static constexpr std::uint32_t kCodes[16] = {1, 4, 7, 7, 3, 6, 9, 9, 14, 15, 7, 7, 7, 7, 21, 20};
            Ref ref{true, kCodes[r & kTypeBaseMask], {}};
            if (r & kTypePointerBits) ref.modifiers.push_back(1);
            return ref;
        }
        if (done_.count(r) || building_.count(r)) return Entry(r);
        const TypeString s = SymTypeString(r);
        TypeStringReader reader(s, 1);
        switch (s.Kind()) {
            case kTypeKindPointer: {
                const auto [form, target] = PointerOf(s);
                Ref inner = Convert(target);
                // A pointer gets no entry of its own, only one more modifier in front of its
                // target's: a pointer to a pointer to char is code 1 under the modifiers 1, 1.
                inner.modifiers.insert(inner.modifiers.begin(), form == kPointerFormReference ? 2 : 1);
                return inner;
            }
            case kTypeKindArray: {
                const auto [count, element] = ArrayOf(s);
                const Ref e = Convert(element);
                // Format byte 0, index type 7, low bound 0, high bound count - 1, then 8 to
                // announce the element type: int [3] gets the bounds 0 and 2. The element follows
                // as the code and value of the attribute TypeAttr makes for it.
                D::Bytes subscripts = {0};
                for (const D::Bytes& part : {D::Le(7, 2), D::Le(0, 4), D::Le(count - 1, 4), D::Bytes{8}})
                    subscripts.insert(subscripts.end(), part.begin(), part.end());
                const D::Attr type = TypeAttr(e);
                const D::Bytes code = D::Le(type.code, 2);
                subscripts.insert(subscripts.end(), code.begin(), code.end());
                subscripts.insert(subscripts.end(), type.value.begin(), type.value.end());
                done_[r] = w_.Entry(kArray, {D::Block(0xA3, subscripts)});
                return Entry(r);
            }
            case kTypeKindFunction: {
                std::uint8_t mark = 0;
                TypeNumber result = 0;
                // Steps over the byte between the kind and the result type; Scopes starts its
                // reader at 2 to reach the same place.
                reader.Byte(mark);
                const Ref returns =
                    reader.Peek() == kTypeReturnsNothing || !reader.Ref(result) ? Ref{true, 20, {}} : Convert(result);
                done_[r] = w_.Entry(kSubroutineType, {TypeAttr(returns)});
                return Entry(r);
            }
            case kTypeKindStruct:
            case kTypeKindClass: return Struct(r, s);
            case kTypeKindEnum: return Enum(r, s);
            default: return Ref{};
        }
    }

    Ref Struct(TypeNumber r, TypeString s) {
        // Marked before the members are converted, so a member that leads back to this struct gets
        // a reference instead of endless recursion.
        building_.insert(r);
        TypeStringReader reader(s, 1);
        std::uint32_t bits = 0, count = 0;
        std::string_view tag;
        // Size and count are read only to bring the reader to the tag; the size written below
        // comes from ValSizeOfType.
        reader.SizeField(bits);
        reader.CountField(count);
        reader.Name(tag);
        std::vector<Attrs> members;
        MemberCursor cursor;
        ValMemberCount(s, cursor);
        // Members are gathered before the struct's entry is opened, because Convert may write
        // entries for their types and those must not become the struct's children.
        for (MemberInfo m; ValNextMember(cursor, m);) {
            Attrs a = Named(std::string(m.name), {TypeAttr(Convert(m.type)), Location({Op(4, m.offset), {7}})});
            if (m.location == MemberInfo::Location::kBitField) {
                // DWARF 1 counts the bit offset from the most significant bit, the database from
                // the least, here in a 32-bit unit: 3 bits at position 1 give 32 - 1 - 3 = 28.
                a.push_back(D::U16(0xC5, static_cast<std::uint16_t>(32 - m.bitPosition - m.bitWidth)));
                a.push_back(D::U32(0xD6, m.bitWidth));
            }
            members.push_back(a);
        }
        done_[r] = w_.Entry(s.Kind() == kTypeKindClass ? 0x02 : kStruct,
                            Named(std::string(tag), {D::U32(0xB6, ValSizeOfType(r))}), true);
        for (const Attrs& a : members) w_.Entry(kMember, a);
        w_.End();
        building_.erase(r);
        return Entry(r);
    }

    Ref Enum(TypeNumber r, TypeString s) {
        TypeStringReader reader(s, 1);
        TypeNumber underlying = 0;
        std::string_view name;
        reader.Ref(underlying);
        reader.Name(name);
        // Copied out because the loop below reuses name for the constants.
        const std::string tag(name);
        D::Bytes elements;
        // Each constant is a four-byte value and its name with a closing 0, so one named RED takes
        // 8 bytes. The list ends at the first name or value the reader cannot deliver.
        for (std::uint32_t value = 0; reader.Name(name) && reader.OffsetField(value);) {
            const D::Bytes v = D::Le(value, 4);
            elements.insert(elements.end(), v.begin(), v.end());
            elements.insert(elements.end(), name.begin(), name.end());
            elements.push_back(0);
        }
        done_[r] = w_.Entry(kEnum, Named(tag, {D::U32(0xB6, 4), D::Block(0xF4, elements)}));
        return Entry(r);
    }

    void Scopes() {
        // Its size is the depth: 0 between functions, 1 in a function's outer block, 2 or more in
        // nested blocks.
        std::vector<bool> open;  // true for a function, false for a block
        bool unit = false;
        // Filled by a static function's own record and looked up when the block at the same
        // address opens.
        std::map<std::uint32_t, std::string> staticFunctions;
        std::uint32_t arguments = 0;
        for (std::uint32_t i = 0; i < SymScopeCount(); ++i) {
            const UnpackedScope r = Unpacked(*SymScopeRecord(i));
            const std::string name = r.kind == kScopeBlock || r.kind == kScopeEnd ? "" : HandleText(r.name);
            switch (r.kind) {
                case kScopeFile: {
                    // File records have no end record, so the next one closes the unit; the last
                    // unit is closed after the loop.
                    if (unit) w_.End();
                    unit = true;
                    const auto [low, high] = FunctionsRange(i);
                    std::vector<std::pair<std::uint32_t, std::uint32_t>> rows;
                    for (const auto& [address, line] : LineRowsIn(low, high, name))
                        rows.emplace_back(line, address - low);
                    const std::uint32_t lines = w_.Lines(low, rows);
                    w_.SourceInfo(lines, {{0, name}});
                    w_.Entry(kUnit, Named(name, {D::U32(0x111, low), D::U32(0x121, high), D::U32(0x106, lines)}), true);
                    break;
                }
                case kScopeStatic:
                    if (open.empty() && SymTypeString(ValResolveTypedef(r.type)).Kind() == kTypeKindFunction) {
                        staticFunctions[r.address] = name;
                        break;
                    }
                    // The reader drops one leading '_' of a local's name.
                    w_.Entry(kLocal, Named("_" + name, {TypeAttr(Convert(r.type)), Location({Op(3, r.address)})}));
                    break;
                case kScopeBlock: {
                    const Attrs range = {D::U32(0x111, r.address), D::U32(0x121, r.address + r.size)};
                    if (!open.empty()) {
                        w_.Entry(kBlock, range, true);
                        open.push_back(false);
                        break;
                    }
                    const bool isStatic = staticFunctions.count(r.address) != 0;
                    std::string function = isStatic ? "_" + staticFunctions[r.address] : std::string();
                    // The rank comes back plus one, with 0 for none. The symbol may lie below the
                    // block, so it lends its name only if the addresses are equal; otherwise the
                    // name stays empty.
                    const std::uint32_t rank = SymFindAtOrBelow(r.address);
                    const PublicSymbol* p = rank ? SymPublicByRank(rank - 1) : nullptr;
                    if (!isStatic && p && p->address == r.address) function = SymPublicName(*p);
                    const TypeString s = SymTypeString(ValResolveTypedef(r.type));
                    TypeStringReader reader(s, 2);
                    TypeNumber result = 0;
                    const Ref returns = reader.Peek() == kTypeReturnsNothing || !reader.Ref(result) ? Ref{true, 20, {}}
                                                                                                    : Convert(result);
                    arguments = ValArgumentCount(r.type);
                    Attrs a = Named(function, {TypeAttr(returns)});
                    a.insert(a.end(), range.begin(), range.end());
                    w_.Entry(isStatic ? kSubroutine : kGlobalSubroutine, a, true);
                    open.push_back(true);
                    break;
                }
                case kScopeFrame:
                case kScopeRegister: {
                    // The type gives only the number of arguments, so that many frame or register
                    // records directly in the outer block become parameters. With two arguments
                    // and three such records, the third is a local; records in nested blocks use
                    // up none.
                    const bool argument = open.size() == 1 && arguments > 0;
                    if (argument) --arguments;
                    const D::Attr where = r.kind == kScopeFrame ? Location({Op(2, 3), Op(4, r.address), {7}})
                                                                : Location({Op(1, r.address)});
                    w_.Entry(argument ? kParameter : kLocal, Named("_" + name, {TypeAttr(Convert(r.type)), where}));
                    break;
                }
                case kScopeEnd:
                    if (open.empty()) break;
                    w_.End();
                    open.pop_back();
                    break;
                default: break;
            }
        }
        if (unit) w_.End();
    }

    D w_;
    std::map<TypeNumber, std::uint32_t> done_, first_;
    // Struct takes out what it puts in, so this is empty again after a pass and needs no clearing.
    std::set<TypeNumber> building_;
};
