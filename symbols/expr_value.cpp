/*
 * Moves values between typed lvalues and the target's registers and memory. ExprLoad picks a byte
 * count from the type, and ExprReadStorage then fetches the bytes from memory, a register or the
 * pieces of a composite; ExprStore takes the opposite way through WriteStorage. Register access
 * goes through the current frame, so a register saved on the stack is read and written in its save
 * slot. Trouble with memory is noted in g_expr, whose noEffect flag also turns reads into zeros
 * and skips writes. ExprPart only describes a place, which must be loaded before its value is
 * used.
 */
#include "symbols/expr_value.h"

#include <algorithm>
#include <cstring>

#include "symbols/expr.h"
#include "symbols/expr_state.h"
#include "symbols/expr_target.h"
#include "symbols/location_lists.h"
#include "symbols/value_types.h"

namespace {

bool ReadMemory(std::uint32_t address, std::uint8_t* bytes, std::uint32_t count) {
    // Without an installed reader, memory reads as zeros and counts as success.
    if (g_exprTarget.readBytes == nullptr) {
        std::memset(bytes, 0, count);
        return true;
    }
    if (g_exprTarget.readBytes(address, bytes, count)) return true;
    // The flag is only ever raised here, so it can gather the outcome of several reads.
    g_expr.unmappedRead = true;
    return false;
}

bool WriteMemory(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t count) {
    // A missing writer fails without raising writeFailed, which is kept for writes the target
    // refused.
    if (g_exprTarget.writeBytes == nullptr) return false;
    if (g_exprTarget.writeBytes(address, bytes, count)) return true;
    g_expr.writeFailed = true;
    return false;
}

std::uint64_t Little(const std::uint8_t* b, std::uint32_t count) {
    std::uint64_t v = 0;
    // Bytes 78 56 34 12 give 0x12345678. The limit of 8 keeps the shift below 64, where it would
    // be undefined.
    for (std::uint32_t i = 0; i < count && i < 8; ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    return v;
}

void PutLittle(std::uint8_t* b, std::uint64_t value, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count && i < 8; ++i) b[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Register n of the current frame: its save slot in a frame below, else the register.
std::uint32_t RegisterWord(int reg) {
    const std::uint32_t slot = g_exprTarget.savedRegisterSlot != nullptr ? g_exprTarget.savedRegisterSlot(reg) : 0;
    if (slot == 0) return ExprRegisterValue(reg);
    std::uint8_t b[4] = {};
    ReadMemory(slot, b, 4);
    return static_cast<std::uint32_t>(Little(b, 4));
}

bool WriteRegisterWord(int reg, std::uint32_t value) {
    // Uses the same slot rule as RegisterWord, so a later read sees what was written. In a frame
    // whose register was saved, the stack slot changes and the live register does not.
    const std::uint32_t slot = g_exprTarget.savedRegisterSlot != nullptr ? g_exprTarget.savedRegisterSlot(reg) : 0;
    if (slot != 0) {
        std::uint8_t b[4];
        PutLittle(b, value, 4);
        return WriteMemory(slot, b, 4);
    }
    const int cell = ExprRegisterCell(reg);
    if (cell < 0 || g_exprTarget.setRegister == nullptr) return false;
    g_exprTarget.setRegister(cell, value);
    return true;
}

// What is done with one piece's share of a composite's bytes.
enum class PieceAccess { check, read, write };

// Without the hook every register counts as known.
bool RegisterKnown(std::uint32_t reg) { return g_symFrame.registerKnown == nullptr || g_symFrame.registerKnown(reg); }

// Bytes [within, within + count) of one piece's place.
bool AccessPlace(const LocationPlace& place, std::uint32_t within, std::uint8_t* bytes, std::uint32_t count,
                 PieceAccess access) {
    std::uint32_t address = place.address + within;
    switch (place.kind) {
        case kScopeRegister: {
            // A piece of a register is its low bytes.
            if (!RegisterKnown(place.address) || within + count > 4) return false;
            // A check must return before bytes is touched, because the checking caller passes
            // null.
            if (access == PieceAccess::check) return true;
            const int reg = static_cast<int>(place.address);
            std::uint8_t word[4];
            PutLittle(word, RegisterWord(reg), 4);
            if (access == PieceAccess::read) {
                std::memcpy(bytes, word + within, count);
                return true;
            }
            // Only the piece's share is replaced and the rest of the register survives: writing AB
            // at offset 1 turns 0x11223344 into 0x1122AB44.
            std::memcpy(word + within, bytes, count);
            return WriteRegisterWord(reg, static_cast<std::uint32_t>(Little(word, 4)));
        }
        case kScopeFrame:
            // base is a register number plus 1, so that 0 can mean the frame pointer: base 4
            // stands for register 3.
            if (place.base != 0 && !RegisterKnown(place.base - 1u)) return false;
            if (place.base == 0) {
                address += g_symFrame.framePointer != nullptr ? g_symFrame.framePointer() : ExprRegisterValue(3);
            } else {
                address += g_symFrame.registerValue != nullptr ? g_symFrame.registerValue(place.base - 1u)
                                                               : ExprRegisterValue(static_cast<int>(place.base) - 1);
            }
            // The address is absolute by now, so a frame piece is accessed like any other memory.
            [[fallthrough]];
        case kScopeStatic:
            // Memory counts as a place whether or not it is mapped; that shows only when it is
            // read or written.
            if (access == PieceAccess::check) return true;
            return access == PieceAccess::read ? ReadMemory(address, bytes, count) : WriteMemory(address, bytes, count);
        default: return false;  // nowhere
    }
}

// Bytes [v.base, v.base + count) of a composite, piece by piece; false when
// one of them is in no place (or memory outside the map was touched).
bool AccessPieces(const TypedValue& v, std::uint8_t* bytes, std::uint32_t count, PieceAccess access) {
    LocationPiece pieces[kLocationPiecesMost];
    const std::size_t n = SymPiecesOf(v.location, pieces);
    std::uint64_t start = 0;
    std::uint32_t done = 0;
    for (std::size_t i = 0; i < n && done < count; ++i) {
        const std::uint64_t end = start + pieces[i].size;
        // The next byte wanted, counted from the start of the whole composite. With two 4-byte
        // pieces, base 2 and count 4, the first piece gives its bytes 2 and 3, and the second its
        // bytes 0 and 1.
        const std::uint64_t at = static_cast<std::uint64_t>(v.base) + done;
        if (at < end) {
            const auto take = static_cast<std::uint32_t>(std::min<std::uint64_t>(count - done, end - at));
            std::uint8_t* share = bytes == nullptr ? nullptr : bytes + done;  // none when only checked
            if (!AccessPlace(pieces[i].place, static_cast<std::uint32_t>(at - start), share, take, access))
                return false;
            done += take;
        }
        start = end;
    }
    // False here means the pieces ran out before count bytes were reached.
    return done == count;
}

bool WriteStorage(const TypedValue& v, const std::uint8_t* bytes, std::uint32_t count) {
    // Reports success, so an expression evaluated without effect still gets its result value.
    if (g_expr.noEffect) return true;
    if (ExprIsComposite(v)) {
        // Every byte must have a place before any is written.
        std::uint8_t copy[8];
        if (count > sizeof copy) count = sizeof copy;
        // AccessPieces takes a writable buffer because it also reads, hence the copy of the const
        // bytes.
        std::memcpy(copy, bytes, count);
        return AccessPieces(v, nullptr, count, PieceAccess::check) && AccessPieces(v, copy, count, PieceAccess::write);
    }
    if (!ExprIsRegisterVariable(v)) return WriteMemory(v.location, bytes, count);
    const int reg = static_cast<int>(v.location);
    // location holds a register number here. A value over 4 bytes has its low word in this
    // register and its high word in the next.
    if (!WriteRegisterWord(reg, static_cast<std::uint32_t>(Little(bytes, count < 4 ? count : 4)))) return false;
    return count <= 4 || WriteRegisterWord(reg + 1, static_cast<std::uint32_t>(Little(bytes + 4, count - 4)));
}

std::uint32_t Extend(std::uint32_t value, std::uint32_t bits) {
    // Widths of 0 and 32 or more would need undefined shifts, and there is nothing to extend.
    if (bits == 0 || bits >= 32) return value;
    const std::uint32_t sign = 1u << (bits - 1);
    value &= (sign << 1) - 1;
    // Flipping the sign bit and subtracting it extends without a branch: 0xF0 with 8 bits gives
    // 0x70 - 0x80, which is 0xFFFFFFF0.
    return (value ^ sign) - sign;
}

std::uint32_t ScalarBytes(std::uint32_t base) {
    static constexpr std::uint8_t kSizes[16] = {1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 0, 0, 0, 0, 1, 0};
    // The mask keeps the index inside the table. A size of 0 makes ExprStore refuse the type.
    return kSizes[base & 0x0F];
}

bool StoreBitField(TypedValue& left, std::uint32_t value) {
    if (ExprIsComposite(left)) return false;
    const std::uint32_t width = (left.bitField >> 8) & 0xFF;
    // The field is placed within its aligned word: at 0x1002 with position 3 and width 5, the
    // shift is 19, the mask 0xF80000 and the word lies at 0x1000.
    const std::uint32_t shift = (left.location & 3) * 8 + (left.bitField & 0xFF);
    // A field that would cross the end of the aligned word is refused.
    if (width == 0 || shift + width > 32) return false;
    const std::uint32_t mask = (width == 32 ? 0xFFFFFFFFu : (1u << width) - 1) << shift;
    const std::uint32_t at = left.location & ~3u;
    std::uint8_t b[4] = {};
    if (!g_expr.noEffect) {
        ReadMemory(at, b, 4);
        // Neighbouring fields share the word, so their bits are read first and written back
        // unchanged.
        const std::uint32_t word = (static_cast<std::uint32_t>(Little(b, 4)) & ~mask) | ((value << shift) & mask);
        PutLittle(b, word, 4);
        if (!WriteMemory(at, b, 4)) return false;
    }
    const bool isSigned = ValIsSignedBase(ValScalarBase(left.type));
    // The result is what the field can hold, not what was assigned: 7 stored in a signed 3-bit
    // field yields -1.
    left.value = isSigned ? Extend(value, width) : value & (mask >> shift);
    return true;
}

}  // namespace

bool ExprReadStorage(const TypedValue& v, std::uint8_t* bytes, std::uint32_t count) {
    if (count > 8) count = 8;
    if (g_expr.noEffect) {
        std::memset(bytes, 0, count);
        return true;
    }
    if (ExprIsComposite(v)) {
        // Bytes without a place give zeros and still return true; false comes only from this read
        // raising the unmapped flag. Callers that care about missing pieces ask
        // ExprStorageAvailable first.
        const bool unmapped = g_expr.unmappedRead;
        if (!AccessPieces(v, bytes, count, PieceAccess::read)) std::memset(bytes, 0, count);
        return g_expr.unmappedRead == unmapped;
    }
    if (!ExprIsRegisterVariable(v)) return ReadMemory(v.location, bytes, count);
    const int reg = static_cast<int>(v.location);
    PutLittle(bytes, RegisterWord(reg), count < 4 ? count : 4);
    if (count > 4) PutLittle(bytes + 4, RegisterWord(reg + 1), count - 4);
    return true;
}

bool ExprStorageAvailable(const TypedValue& v, std::uint32_t count) {
    const std::uint8_t storage = v.flags & kStorageClassMask;
    if (storage == kStorageUnavailable) return false;
    // Registers and memory are taken as available; only a composite needs its pieces checked.
    if (storage != kStorageComposite || g_expr.noEffect) return true;
    return AccessPieces(v, nullptr, count, PieceAccess::check);
}

TypedValue ExprPart(const TypedValue& whole, std::uint32_t address, std::uint32_t offset, std::uint32_t type) {
    if (ExprIsComposite(whole)) {
        // location keeps naming the whole's pieces and only base moves, so nested parts add up: a
        // member at 8 and an element 4 bytes into it give base 12.
        return TypedValue{
            .flags = kStorageComposite, .location = whole.location, .type = type, .base = whole.base + offset};
    }
    return TypedValue{.flags = kStorageStatic, .location = address + offset, .type = type};
}

std::uint32_t ExprStorageBytes(const TypedValue& v) {
    if (v.bitField == 0) return ValTypeSize(v.type);
    // Rounds up to whole bytes: position 6 and width 4 end at bit 10, which takes 2 bytes.
    return std::min<std::uint32_t>(((v.bitField & 0xFF) + ((v.bitField >> 8) & 0xFF) + 7) / 8, 4);
}

std::uint32_t ExprReadBitField(const TypedValue& v, bool isSigned) {
    const std::uint32_t width = (v.bitField >> 8) & 0xFF;
    std::uint32_t shift = v.bitField & 0xFF;
    std::uint8_t b[4] = {};
    TypedValue word = v;
    if (ExprIsComposite(v)) {
        // Pieces may end with the field: only the bytes it spans are read.
        ExprReadStorage(word, b, ExprStorageBytes(v));
    } else {
        // Memory is read as the aligned word around the field, so the bytes skipped by aligning
        // are added to the shift.
        shift += (v.location & 3) * 8;
        word.location = v.location & ~3u;
        ExprReadStorage(word, b, 4);
    }
    if (width == 0 || shift >= 32) return 0;
    std::uint32_t value = static_cast<std::uint32_t>(Little(b, 4)) >> shift;
    // A full 32-bit field needs no mask, and shifting by 32 would be undefined.
    if (width < 32) value &= (1u << width) - 1;
    return isSigned ? Extend(value, width) : value;
}

bool ExprTypeIsWide(std::uint32_t type) {
    // An untyped number has no type to look up, so it is answered before ValScalarBase is asked.
    if (type == kTypeUntyped) return false;
    const std::uint32_t base = ValScalarBase(type);
    return base == kBuiltinLong8 || base == kBuiltinUlong8;
}

std::uint64_t ExprWidened(const TypedValue& v) {
    if (ExprTypeIsWide(v.type)) return v.value;
    const auto low = static_cast<std::uint32_t>(v.value);
    const bool isSigned =
        (v.flags & kValueAddress) == 0 && (v.type == kTypeUntyped || ValIsSignedBase(ValScalarBase(v.type)));
    // An int holding 0xFFFFFFFF becomes 64 one bits, while an address of 0x80000000 keeps a zero
    // upper half.
    return isSigned ? static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(low))) : low;
}

bool ExprIsFloating(const TypedValue& v) {
    const ValType t = ValDescribe(v.type);
    return t.kind == ValKind::kScalar && ((t.number & 0x0F) == kBuiltinFloat || (t.number & 0x0F) == kBuiltinDouble);
}

void ExprLoad(TypedValue& v) {
    const ValType t = ValDescribe(v.type);
    // The storage class is kept in the flags after loading, so a loaded variable can still be
    // assigned.
    const std::uint16_t storage = v.flags & kStorageClassMask;
    if (storage == kStorageUnavailable) return;  // nothing to read: it stays not available
    if (storage == kStorageComposite) {
        // An array or struct of pieces has no address: it is read part by
        // part. Any other value is not available unless all of it has a place.
        if (t.kind == ValKind::kArray || t.kind == ValKind::kStruct) return;
        if (!ExprStorageAvailable(v, ExprStorageBytes(v))) {
            v.flags = kStorageUnavailable;
            return;
        }
    }
    // A plain value without a place (a constant variable) is its own value.
    if (storage == 0 && (v.flags & kValueLoaded) != 0) return;
    // Comes before the size handling, since a bit field's type says nothing about how many bits it
    // takes.
    if (v.bitField != 0) {
        v.value = ExprReadBitField(v, ValIsSignedBase(ValScalarBase(v.type)));
        v.flags = storage | kValueLoaded;
        return;
    }
    const std::uint32_t size = ValTypeSize(v.type);
    // A function has no size: its name stands for its code.
    const bool sizeless =
        t.kind == ValKind::kFunction || (t.kind == ValKind::kScalar && (t.number & 0x0F) == kBuiltinVoid);
    if (size == 0 && !sizeless) {
        ExprFail(kExprNoUsableType);
        return;
    }
    std::uint8_t b[8] = {};
    switch (t.kind) {
        case ValKind::kScalar:
        case ValKind::kEnum:
        case ValKind::kBitField: {
            const std::uint32_t base = ValScalarBase(v.type);
            if (base == kBuiltinFloat || base == kBuiltinDouble || base == kBuiltinVoid) return;
            const std::uint32_t bytes = ScalarBytes(base);
            ExprReadStorage(v, b, bytes);
            v.value = Little(b, bytes);
            // Extends to 32 bits only: a signed char FF is held as 0xFFFFFFFF, and ExprWidened
            // carries the sign further when 64 bits are needed.
            if (ValIsSignedBase(base) && bytes < 4) v.value = Extend(static_cast<std::uint32_t>(v.value), bytes * 8);
            v.flags = storage | kValueLoaded;
            return;
        }
        case ValKind::kPointer: {
            const std::uint32_t bytes = size < 4 ? size : 4;
            ExprReadStorage(v, b, bytes);
            v.value = Little(b, bytes);
            v.flags = storage | kValueAddress;
            return;
        }
        case ValKind::kArray:
        case ValKind::kStruct:
        case ValKind::kFunction:
            // The value is the address itself and no memory is read; elements and members are
            // loaded later from it.
            v.value = v.location;
            v.flags = storage | kValueAddress;
            return;
        case ValKind::kNone: ExprFail(kExprNoUsableType); return;
    }
}

void ExprStore(TypedValue& left, const TypedValue& right) {
    if (!ExprIsLvalue(left) || (right.flags & kValueKinds) == 0) {
        ExprFail(kExprSyntaxError);
        return;
    }
    const ValType t = ValDescribe(left.type);
    std::uint32_t bytes = 0;
    if (left.bitField != 0) {
        // StoreBitField also sets left.value, so only the flags remain to be updated.
        if (!StoreBitField(left, static_cast<std::uint32_t>(right.value))) ExprFail(kExprSyntaxError);
        left.flags = (left.flags & kStorageClassMask) | kValueLoaded;
        return;
    }
    if (t.kind == ValKind::kPointer) {
        bytes = ValTypeSize(left.type) < 4 ? ValTypeSize(left.type) : 4;
    } else if (t.kind == ValKind::kScalar || t.kind == ValKind::kEnum || t.kind == ValKind::kBitField) {
        const std::uint32_t base = ValScalarBase(left.type);
        // Floating-point targets are not handled here; ExprStoreFloat writes them.
        if (base == kBuiltinFloat || base == kBuiltinDouble || base == kBuiltinVoid) {
            ExprFail(kExprSyntaxError);
            return;
        }
        bytes = ScalarBytes(base);
    }
    if (bytes == 0) {
        // Structs, unions, arrays and functions are not assigned.
        ExprFail(kExprSyntaxError);
        return;
    }
    // An 8-byte variable takes the value as C converts it: extended by the
    // value's own signedness, whatever the variable's.
    const bool isBool = t.kind == ValKind::kScalar && (t.number & 0x0F) == kBuiltinBool;
    std::uint64_t stored = bytes == 8 ? ExprWidened(right) : right.value;
    // Done before the value is cut to its size, or 0x100 would be stored as 0.
    if (isBool) stored = stored != 0 ? 1 : 0;
    std::uint8_t b[8];
    PutLittle(b, stored, bytes);
    if (!WriteStorage(left, b, bytes)) {
        ExprFail(kExprSyntaxError);
        return;
    }
    // The expression's value is read back from what was stored: 0x1FF assigned to a signed char
    // gives 0xFFFFFFFF, to an unsigned char 0xFF.
    const bool isSigned = t.kind != ValKind::kPointer && ValIsSignedBase(ValScalarBase(left.type));
    const auto low = static_cast<std::uint32_t>(stored);
    if (bytes == 8) {
        left.value = stored;
    } else if (bytes == 4) {
        left.value = low;
    } else {
        left.value = isSigned ? Extend(low, bytes * 8) : low & ((1u << (bytes * 8)) - 1);
    }
    left.flags = (left.flags & kStorageClassMask) | (t.kind == ValKind::kPointer ? kValueAddress : kValueLoaded);
}

void ExprStoreFloat(TypedValue& left, double value) {
    // Any base other than float is written as 8 bytes, so the caller must pass a float or double
    // lvalue. The value and flags of left stay as they were.
    const std::uint32_t base = ValScalarBase(left.type);
    std::uint8_t b[8];
    std::uint32_t bytes = 8;
    if (base == kBuiltinFloat) {
        const float f = static_cast<float>(value);
        std::memcpy(b, &f, 4);
        bytes = 4;
    } else {
        std::memcpy(b, &value, 8);
    }
    if (!WriteStorage(left, b, bytes)) ExprFail(kExprSyntaxError);
}
