/*
 * Checks how type numbers are resolved, measured, turned into text, compared and walked member by
 * member. The tests assemble type strings with TypeStringBuilder and enter them into the global
 * type table, through SymAppendType for the next number or SymDefineType for a chosen one; the Val
 * functions then work from the number. Strings refer to other types by number, so a reference may
 * name a type that is defined later, or never, and cycles can be made on purpose. The fixture sets
 * up the database anew and selects the DWARF dialect, because the meaning of an array's size field
 * depends on it.
 */
#include "symbols/type_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbols/symbol_database.h"
#include "store/symbol_handle.h"
#include "symbols/type_string.h"
#include "symbols/type_table.h"

namespace {

// Each helper enters one type and returns its number. Since a type names its parts by number, the
// inner type is normally defined first and its number passed on.
class Types : public ::testing::Test {
protected:
    void SetUp() override {
        SymInitDatabase(4);
        g_symProgram.debugDialect = kDebugDialectDwarf;
    }

    // EXPECT is used because an ASSERT cannot return a value; after a failure the caller goes on
    // with kTypeNone.
    static TypeNumber Define(const TypeStringBuilder& b) {
        const TypeNumber n = SymAppendType(b.Bytes());
        EXPECT_NE(n, kTypeNone);
        return n;
    }
    // The form byte decides size and text, not the target: the default gives 4 bytes, 't' gives 2,
    // and kPointerFormReference is printed without a star.
    static TypeNumber Pointer(TypeNumber target, std::uint8_t form = kPointerForm4) {
        return Define(TypeStringBuilder().Byte(kTypeKindPointer).Byte(form).Ref(target));
    }
    // Dialect 1: the size field holds the element count.
    static TypeNumber Array(TypeNumber element, std::uint32_t count) {
        // The count goes in through SizeBits, since Size takes a length in bytes. For three ints
        // the field holds 3, and the size of 12 comes from multiplying by the element's 4.
        return Define(TypeStringBuilder().Byte(kTypeKindArray).SizeBits(count).Ref(element));
    }
    // A function without a result has the single byte kTypeReturnsNothing where others have a
    // reference. The argument count follows behind its own mark in both cases.
    static TypeNumber Function(TypeNumber result, std::uint8_t arguments = 0) {
        TypeStringBuilder b;
        b.Byte(kTypeKindFunction).Byte(kTypeFunctionMark);
        if (result == kTypeNone) {
            b.Byte(kTypeReturnsNothing);
        } else {
            b.Ref(result);
        }
        return Define(b.Byte(kTypeArgCountMark).Byte(arguments));
    }
    // A string that is nothing but a reference acts as another name for its target.
    static TypeNumber Typedef(TypeNumber target) { return Define(TypeStringBuilder().Ref(target)); }
    // A struct in the separated layout: all references, then all entries.
    static TypeNumber Struct(const char* tag, std::uint32_t size,
                             std::vector<std::pair<TypeNumber, std::uint32_t>> members) {
        TypeStringBuilder b;
        b.Byte(kTypeKindStruct).Size(size).Count(static_cast<std::uint32_t>(members.size())).Name(tag);
        for (auto [type, offset] : members) b.Ref(type);
        int i = 0;
        // The entries follow the order of the references, which is all that ties a name and offset
        // to its type. Names are made up as m0, m1 and so on.
        for (auto [type, offset] : members) b.Name("m" + std::to_string(i++)).Offset(offset);
        return Define(b);
    }
};

TEST(TypeSizeField, OneThreeOrFiveBytes) {
    struct Case {
        std::uint32_t bytes;
        std::vector<std::uint8_t> field;
    };
    // The field holds bits: 16 bytes are 128, or 0x80, and 31 are 0xF8, one byte each. 32 bytes
    // are 0x100 and need the mark 0x85 with two bytes, low byte first; 8192 are 0x10000 and need
    // 0x86 with four. Whole bytes give multiples of 8, so a one-byte size never looks like a mark.
    for (const Case& c : {Case{16, {0x80}}, Case{31, {0xF8}}, Case{32, {0x85, 0x00, 0x01}},
                          Case{8191, {0x85, 0xF8, 0xFF}}, Case{8192, {0x86, 0x00, 0x00, 0x01, 0x00}}}) {
        std::uint8_t out[5] = {};
        const std::size_t n = ValPutTypeSize(out, c.bytes);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + n), c.field) << c.bytes;
        // ValReadTypeSize expects the whole type string, kind byte first, and returns the position
        // behind the size field, hence n + 1.
        std::vector<std::uint8_t> string{kTypeKindStruct};
        string.insert(string.end(), c.field.begin(), c.field.end());
        std::uint32_t read = 0;
        EXPECT_EQ(ValReadTypeSize({string.data(), static_cast<std::uint16_t>(string.size())}, read), n + 1);
        EXPECT_EQ(read, c.bytes);
    }
    // A size field cut short by the string's end reads nothing.
    const std::uint8_t cut[] = {kTypeKindStruct, 0x86, 0x00};
    std::uint32_t read = 0;
    // 0x86 announces four bytes and only one follows. The result 0 cannot be a position behind a
    // field, so it serves as the failure value.
    EXPECT_EQ(ValReadTypeSize({cut, 3}, read), 0u);
}

TEST_F(Types, TypeTexts) {
    const TypeNumber intArray = Array(kBuiltinInt, 3);
    const TypeNumber intPointer = Pointer(kBuiltinInt);
    const TypeNumber pointerArray = Array(intPointer, 3);
    const TypeNumber function = Function(kBuiltinInt);
    const TypeNumber functionPointer = Pointer(function);
    const TypeNumber arrayPointer = Pointer(intArray);
    // An array of two intArray: the outer count is printed first, giving [2][3].
    const TypeNumber matrix = Array(intArray, 2);
    const TypeNumber voidFunction = Function(kTypeNone);
    const TypeNumber reference = Pointer(kBuiltinDouble, kPointerFormReference);
    const TypeNumber named = Typedef(Typedef(Typedef(intPointer)));
    struct Case {
        TypeNumber type;
        const char* text;
    };
    // The text is built around the place where a name would stand. A pointer to an array or
    // function therefore gets its star in brackets, (*)[3], while an array of pointers does not,
    // *[3]. Typedefs are followed down to the type they stand for, and a number without a
    // definition leaves the brackets empty.
    for (const Case& c : {
             Case{0x46, "(uint *)"},
             Case{kBuiltinInt, "(int )"},
             Case{intArray, "(int [3])"},
             Case{pointerArray, "(int *[3])"},
             Case{functionPointer, "(int (*)())"},
             Case{arrayPointer, "(int (*)[3])"},
             Case{matrix, "(int [2][3])"},
             Case{voidFunction, "(void ()())"},
             Case{reference, "(double )"},
             Case{named, "(int *)"},
             Case{kTypeTableBase + 1000, "()"},
         }) {
        EXPECT_EQ(ValTypeTextOf(c.type), c.text) << c.type;
    }
}

TEST_F(Types, StructUnionEnumAndBitFieldTexts) {
    // Union and struct share one kind byte, and the member offsets tell them apart: two members at
    // offset 0 print as a union, while one member at 0, or two at 0 and 4, print as a struct.
    const TypeNumber twoAtZero = Struct("u", 4, {{kBuiltinInt, 0}, {kBuiltinShort, 0}});
    const TypeNumber oneAtZero = Struct("s", 4, {{kBuiltinInt, 0}});
    const TypeNumber laidOut = Struct("p", 8, {{kBuiltinInt, 0}, {kBuiltinInt, 4}});
    const TypeNumber klass = Define(TypeStringBuilder().Byte(kTypeKindClass).Size(4).Count(0).Name("K"));
    const TypeNumber enumeration =
        Define(TypeStringBuilder().Byte(kTypeKindEnum).Name("colour").Name("RED").Byte(0).Name("BLUE").Byte(1));
    // A reference behind the kind byte gives the enumeration's underlying type, here one byte
    // wide. Without it, as in the enumeration above, the size is 4.
    const TypeNumber smallEnum =
        Define(TypeStringBuilder().Byte(kTypeKindEnum).Ref(kBuiltinUchar).Name("tiny").Name("A").Byte(0));
    // The string ends after the kind byte. Such a type still has a text but no size of its own.
    const TypeNumber bits = Define(TypeStringBuilder().Byte(kTypeKindBitField));
    EXPECT_EQ(ValTypeTextOf(twoAtZero), "(union u )");
    EXPECT_EQ(ValTypeTextOf(oneAtZero), "(struct s )");
    EXPECT_EQ(ValTypeTextOf(laidOut), "(struct p )");
    EXPECT_EQ(ValTypeTextOf(klass), "(class K )");
    EXPECT_EQ(ValTypeTextOf(enumeration), "(enum colour )");
    EXPECT_EQ(ValTypeTextOf(bits), "(uint )");
    EXPECT_EQ(ValSizeOfType(laidOut), 8u);
    EXPECT_EQ(ValSizeOfType(enumeration), 4u);
    EXPECT_EQ(ValSizeOfType(smallEnum), 1u);
    EXPECT_EQ(ValSizeOfType(bits), 0u);
}

TEST_F(Types, SizesByKindAndDialect) {
    const TypeNumber intArray = Array(kBuiltinInt, 3);
    const TypeNumber shortPointer = Pointer(kBuiltinInt, 't');
    struct Case {
        TypeNumber type;
        std::uint32_t size;
    };
    // The size of an array is multiplied out level by level: 3 * 4 = 12 for intArray and 2 * 12 =
    // 24 for an array of two of them. Functions, void and both no-type numbers give 0.
    for (const Case& c :
         {Case{0x46, 4}, Case{kBuiltinDouble, 8}, Case{kBuiltinVoid, 0}, Case{0x80 | kBuiltinShort, 2},
          Case{intArray, 12}, Case{Array(intArray, 2), 24}, Case{shortPointer, 2}, Case{Function(kBuiltinInt), 0},
          Case{Typedef(intArray), 12}, Case{kTypeNone, 0}, Case{kTypeNoneAlt, 0}}) {
        EXPECT_EQ(ValSizeOfType(c.type), c.size) << c.type;
    }
    // Other dialects keep the whole array's bits in the size field.
    g_symProgram.debugDialect = kDebugDialectCoff;
    // 40 bytes of ints are ten elements. Multiplying by the element size as in the DWARF dialect
    // would give a wrong result, so the field is taken as the full size.
    const TypeNumber coffArray = Define(TypeStringBuilder().Byte(kTypeKindArray).Size(40).Ref(kBuiltinInt));
    EXPECT_EQ(ValSizeOfType(coffArray), 40u);
    // After an overflowing load table types have no size until the reset.
    g_symProgram.debugAreaFull = true;
    // Only types held in the table are affected; built-in numbers do not need it, so int keeps its
    // 4 bytes.
    EXPECT_EQ(ValSizeOfType(intArray), 0u);
    EXPECT_EQ(ValSizeOfType(kBuiltinInt), 4u);
    SymResetDatabase();
    EXPECT_FALSE(g_symProgram.debugAreaFull);
}

TEST_F(Types, MemberCursorsInBothLayouts) {
    const TypeNumber separated = Struct("s", 8, {{kBuiltinInt, 0}, {kBuiltinShort, 4}});
    TypeStringBuilder b;
    // In this layout each member's reference is followed at once by its name and place, instead of
    // all references coming first. The cursor finds out which layout it has and records it in
    // interleaved.
    b.Byte(kTypeKindStruct).Size(12).Count(3).Name("i");
    // Trailing numbers behind an entry and qualifiers before a name are passed over.
    b.Ref(kBuiltinInt).Name("a").Offset(0).Offset(99);
    // The qualifier carries a four-byte word that has to be skipped along with it, or its bytes
    // would be read as the next item. The member itself starts at offset 4 and is 3 bits wide at
    // bit position 5.
    b.Ref(kBuiltinUint).Byte(kTypeItemQualifier1).Word32(7).Name("b").BitFieldAt(4, 3, 5);
    b.Ref(kBuiltinInt).Name("c").StaticMember("i");
    const TypeNumber interleaved = Define(b);

    struct Expected {
        TypeNumber type;
        const char* name;
        MemberInfo::Location location;
        std::uint32_t offset;
    };
    auto members = [](TypeNumber t) {
        std::vector<Expected> out;
        MemberCursor cursor;
        // Has to come before the first ValNextMember: it reads the count and the tag name and
        // leaves the cursor ready for the first member.
        const std::uint32_t count = ValMemberCount(SymTypeString(t), cursor);
        MemberInfo m;
        while (ValNextMember(cursor, m)) out.push_back({m.type, nullptr, m.location, m.offset});
        EXPECT_EQ(out.size(), count);
        return std::make_pair(count, cursor.interleaved);
    };
    EXPECT_EQ(members(separated), std::make_pair(2u, false));
    EXPECT_EQ(members(interleaved), std::make_pair(3u, true));

    MemberCursor cursor;
    ASSERT_EQ(ValMemberCount(SymTypeString(interleaved), cursor), 3u);
    MemberInfo m;
    ASSERT_TRUE(ValNextMember(cursor, m));
    EXPECT_EQ(m.name, "a");
    ASSERT_TRUE(ValNextMember(cursor, m));
    EXPECT_EQ(m.name, "b");
    EXPECT_EQ(m.location, MemberInfo::Location::kBitField);
    EXPECT_EQ(m.offset, 4u);
    EXPECT_EQ(m.bitWidth, 3);
    EXPECT_EQ(m.bitPosition, 5);
    ASSERT_TRUE(ValNextMember(cursor, m));
    EXPECT_EQ(m.location, MemberInfo::Location::kStatic);
    EXPECT_EQ(m.qualifier, "i");
    EXPECT_FALSE(ValNextMember(cursor, m));

    // No tag name behind the count: no members.
    const TypeNumber untagged = Define(TypeStringBuilder().Byte(kTypeKindStruct).Size(4).Count(1).Ref(kBuiltinInt));
    EXPECT_EQ(ValMemberCount(SymTypeString(untagged), cursor), 0u);
}

TEST_F(Types, StructuralComparison) {
    // Each call of Pointer enters a new type, so a and b hold different numbers for their second
    // member. They can be found equal only by following the references and comparing what is
    // behind them.
    const TypeNumber a = Struct("s", 8, {{kBuiltinInt, 0}, {Pointer(kBuiltinChar), 4}});
    const TypeNumber b = Struct("s", 8, {{kBuiltinInt, 0}, {Pointer(kBuiltinChar), 4}});
    const TypeNumber c = Struct("s", 8, {{kBuiltinInt, 0}, {Pointer(kBuiltinShort), 4}});
    EXPECT_EQ(ValSameType(a, b), 1);
    EXPECT_EQ(ValSameType(a, c), 0);
    EXPECT_EQ(ValSameType(Typedef(a), b), 1);
    EXPECT_EQ(ValSameType(Array(kBuiltinInt, 3), Array(kBuiltinInt, 3)), 1);
    EXPECT_EQ(ValSameType(Array(kBuiltinInt, 3), Array(kBuiltinInt, 4)), 0);
    EXPECT_EQ(ValSameType(kBuiltinInt, kBuiltinUint), 0);
    EXPECT_EQ(ValSameType(kBuiltinInt, a), 0);
}

TEST_F(Types, TheArgumentCountOfAFunctionType) {
    // The two calls differ in the length of the result part, a reference here and a single byte
    // for no result, so the count cannot be read from a fixed position.
    EXPECT_EQ(ValArgumentCount(Function(kBuiltinInt, 3)), 3u);
    EXPECT_EQ(ValArgumentCount(Function(kTypeNone, 2)), 2u);
    EXPECT_EQ(ValArgumentCount(kBuiltinInt), 0u);
}

TEST_F(Types, TagNamesReplaceTheAnonymousName) {
    const TypeNumber s = Struct("point", 8, {{kBuiltinInt, 0}});
    const TypeNumber tagged = Define(TypeStringBuilder().Ref(s).Tag(SymMakeName("point")));
    // SymTypeTagName replaces the text in the buffer only when it is an anonymous name such as
    // this one; the ordinary name "x" further down is left alone.
    char name[256] = "%%S";
    SymTypeTagName(name, sizeof name, tagged);
    EXPECT_STREQ(name, "point");
    char other[256] = "x";
    SymTypeTagName(other, sizeof other, tagged);
    EXPECT_STREQ(other, "x");
    EXPECT_EQ(ValSizeOfType(tagged), 8u);
}

// Crafted debug information: every chain is bounded, nothing hangs or reads
// outside a string.
TEST_F(Types, CraftedTypesAreAnsweredWithoutHangingOrReadingPastTheirEnd) {
    // A typedef cycle: a -> b -> a.
    const TypeNumber a = kTypeTableBase + SymTypeCounter();
    // The counter gives the next free number, so the numbers of both types are known before either
    // exists. That is what allows a to refer to b.
    const TypeNumber b = a + 1;
    ASSERT_EQ(SymDefineType(a, TypeStringBuilder().Ref(b).Bytes()), 0);
    ASSERT_EQ(SymDefineType(b, TypeStringBuilder().Ref(a).Bytes()), 0);
    EXPECT_EQ(ValResolveTypedef(a), kTypeNone);
    EXPECT_EQ(ValSizeOfType(a), 0u);
    EXPECT_EQ(ValTypeTextOf(a), "()");
    EXPECT_EQ(ValSameType(a, b), 1);  // both resolve to no type

    // A struct that contains itself, and one that points at itself.
    const TypeNumber self = kTypeTableBase + SymTypeCounter();
    auto loop = [&] {
        return TypeStringBuilder().Byte(kTypeKindStruct).Size(8).Count(1).Name("loop").Ref(self).Name("m").Offset(0);
    };
    ASSERT_EQ(SymDefineType(self, loop().Bytes()), 0);
    // The size comes from the struct's own size field, so its members are not visited and the
    // self-reference does no harm.
    EXPECT_EQ(ValSizeOfType(self), 8u);
    EXPECT_EQ(ValTypeTextOf(self), "(struct loop )");
    const TypeNumber other = Define(loop());
    EXPECT_EQ(ValSameType(self, other), 1);
    const TypeNumber twin = kTypeTableBase + SymTypeCounter();  // contains its twin, which contains it
    ASSERT_EQ(SymDefineType(twin, TypeStringBuilder()
                                      .Byte(kTypeKindStruct)
                                      .Size(8)
                                      .Count(1)
                                      .Name("loop")
                                      .Ref(twin + 1)
                                      .Name("m")
                                      .Offset(0)
                                      .Bytes()),
              0);
    ASSERT_EQ(SymDefineType(twin + 1, TypeStringBuilder()
                                          .Byte(kTypeKindStruct)
                                          .Size(8)
                                          .Count(1)
                                          .Name("loop")
                                          .Ref(twin)
                                          .Name("m")
                                          .Offset(0)
                                          .Bytes()),
              0);
    EXPECT_EQ(ValSameType(twin, twin + 1), 1);  // beyond the depth bound they count as the same
    // Twins of eight members each, every member the other twin: the comparison
    // branches eightfold at each level and still ends at once.
    const TypeNumber wide = kTypeTableBase + SymTypeCounter();
    for (TypeNumber t : {wide, wide + 1}) {
        TypeStringBuilder w;
        w.Byte(kTypeKindStruct).Size(32).Count(8).Name("wide");
        // Each level multiplies the pairs to compare by eight: 8, 64, 512 and so on. A depth bound
        // alone would still leave a great deal of work if it were high.
        for (int i = 0; i < 8; ++i) w.Ref(t == wide ? wide + 1 : wide);
        for (int i = 0; i < 8; ++i) w.Name("m").Offset(static_cast<std::uint32_t>(4 * i));
        ASSERT_EQ(SymDefineType(t, w.Bytes()), 0);
    }
    EXPECT_EQ(ValSameType(wide, wide + 1), 1);
    const TypeNumber selfPointer = kTypeTableBase + SymTypeCounter();
    ASSERT_EQ(
        SymDefineType(selfPointer, TypeStringBuilder().Byte(kTypeKindPointer).Byte('s').Ref(selfPointer + 1).Bytes()),
        0);
    ASSERT_EQ(
        SymDefineType(selfPointer + 1, TypeStringBuilder().Byte(kTypeKindPointer).Byte('u').Ref(selfPointer).Bytes()),
        0);
    // A pointer's size follows from its form, so the cycle is not entered. The text does have to
    // follow the targets, and the next check shows that it stops.
    EXPECT_EQ(ValSizeOfType(selfPointer + 1), 4u);
    EXPECT_LT(ValTypeTextOf(selfPointer).size(), 200u);
    const TypeNumber selfArray = kTypeTableBase + SymTypeCounter();
    ASSERT_EQ(SymDefineType(selfArray, TypeStringBuilder().Byte(kTypeKindArray).SizeBits(4).Ref(selfArray).Bytes()), 0);
    // The size would need the size of the element, which is the array itself. The chain is cut off
    // and the answer is 0; the text stops likewise, with empty brackets because no element count
    // can be worked out.
    EXPECT_EQ(ValSizeOfType(selfArray), 0u);
    EXPECT_EQ(ValTypeTextOf(selfArray), "([][][][][][][][])");

    // Type numbers that name no slot.
    for (TypeNumber n : {TypeNumber{300}, TypeNumber{511}, TypeNumber{0x7FFFFFFF}, kTypeTableBase + SymTypeCounter()}) {
        // The last of the four numbers is the next free one, just past the end of what has been
        // defined.
        EXPECT_EQ(ValResolveTypedef(n), kTypeNone) << n;
        EXPECT_EQ(ValSizeOfType(n), 0u) << n;
        EXPECT_EQ(ValTypeTextOf(n), "()") << n;
        EXPECT_EQ(ValSameType(n, kBuiltinInt), 0) << n;
        EXPECT_EQ(SymTypeSlot(n), nullptr) << n;
    }
    const TypeNumber toNowhere = Pointer(0x7FFFFFFF);
    // The pointer itself is well formed, so it keeps its 4 bytes and its star although the target
    // has no text.
    EXPECT_EQ(ValSizeOfType(toNowhere), 4u);
    EXPECT_EQ(ValTypeTextOf(toNowhere), "(*)");

    // An array of void elements and one of an undefined element: no division.
    EXPECT_EQ(ValTypeTextOf(Array(kBuiltinVoid, 3)), "(void [])");
    EXPECT_EQ(ValSizeOfType(Array(kBuiltinVoid, 3)), 0u);
    EXPECT_EQ(ValTypeTextOf(Array(kTypeTableBase + 5000, 3)), "([])");

    // Strings cut short: members, references and size fields past the end.
    for (std::vector<std::uint8_t> bytes : {
             // Each row breaks off or promises too much at a different place. 0x85 lacks its two
             // bytes, a name of length 9 has one letter, and a reference has two of its four
             // bytes. The fourth row claims 200 members but has one whole reference and no
             // entries.
             std::vector<std::uint8_t>{kTypeKindStruct, 0x85},
             std::vector<std::uint8_t>{kTypeKindStruct, 0x40, 2, kTypeItemName, 9, 'a'},
             std::vector<std::uint8_t>{kTypeKindStruct, 0x40, 2, kTypeItemName, 1, 'a', kTypeItemRef, 2, 0},
             std::vector<std::uint8_t>{kTypeKindStruct, 0x40, 200, kTypeItemName, 1, 'a', kTypeItemRef, 2, 0, 0, 0},
             std::vector<std::uint8_t>{kTypeKindArray, 0x86, 1},
             std::vector<std::uint8_t>{kTypeKindPointer},
             std::vector<std::uint8_t>{kTypeKindFunction, kTypeFunctionMark, kTypeItemRef},
             std::vector<std::uint8_t>{kTypeKindEnum, kTypeItemRef, 1},
         }) {
        const TypeNumber t = SymAppendType(bytes);
        ASSERT_NE(t, kTypeNone);
        // The results of these three calls are not checked; what counts is that they return.
        ValSizeOfType(t);
        ValTypeTextOf(t);
        ValSameType(t, t + 0);
        MemberCursor cursor;
        ValMemberCount(SymTypeString(t), cursor);
        MemberInfo m;
        // The limit of 1000 turns a cursor that never ends into a failed expectation below instead
        // of a hang.
        int reads = 0;
        while (ValNextMember(cursor, m) && reads < 1000) ++reads;
        EXPECT_LE(reads, 1);
        EXPECT_EQ(ValArgumentCount(t), 0u);
    }
}

TEST_F(Types, TheTableGrowsAndIsEmptiedByTheReset) {
    // This is the first slot of the fourth page, so one definition has to add several pages at
    // once. The counter moves to just behind it, and the slots passed over stay 0. The refused
    // number further down is the first slot of the ninth page; the database was set up with 4,
    // which allows 8.
    const TypeNumber far = kTypeTableBase + 3 * kSymTypeSlotsPerPage;
    ASSERT_EQ(SymDefineType(far, TypeStringBuilder().Ref(kBuiltinInt).Bytes()), 0);
    EXPECT_EQ(SymTypeCounter(), 3 * kSymTypeSlotsPerPage + 1);
    EXPECT_EQ(ValResolveTypedef(far), kBuiltinInt);
    ASSERT_NE(SymTypeSlot(far - 1), nullptr);
    EXPECT_EQ(*SymTypeSlot(far - 1), 0u);  // not defined: no type
    EXPECT_EQ(ValSizeOfType(far - 1), 0u);
    // Beyond 2·L pages nothing more is taken.
    EXPECT_EQ(SymDefineType(kTypeTableBase + 8 * kSymTypeSlotsPerPage, TypeStringBuilder().Ref(2).Bytes()), 1);
    SymResetDatabase();
    EXPECT_EQ(SymTypeCounter(), 0u);
    EXPECT_EQ(SymTypeSlot(far), nullptr);
}

}  // namespace
