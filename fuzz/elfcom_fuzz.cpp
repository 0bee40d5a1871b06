// Common type files come from anywhere: the input is a whole "__elfcom.elf".
// A file that does not fit the store must be refused with the type table and
// the pool as they were; one that is taken must leave every common type
// sized, printed, compared and walked without leaving its block, and the
// pool must go on storing behind the file's blocks without touching them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz/type_walk.h"
#include "loader/common_types.h"
#include "loader/load_state.h"
#include "store/string_pool.h"
#include "symbols/symbol_database.h"
#include "symbols/type_table.h"

namespace {

void WalkTypes() { FuzzWalkTypes(kTypeTableBase, kTypeTableBase + SymTypeCounter() + 2); }

// The bytes of every common type string, to see that later entries leave them.
std::vector<std::uint8_t> TypeBytes() {
    std::vector<std::uint8_t> out;
    for (TypeNumber t = kTypeTableBase; t < kTypeTableBase + SymTypeCounter(); ++t) {
        const TypeString s = SymTypeString(t);
        out.insert(out.end(), s.bytes, s.bytes + s.length);
        out.push_back(0xFF);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool initialised = (SymInitDatabase(4), true);
    (void)initialised;
    SymResetDatabase();
    const std::uint16_t blocks = SymPoolBlockCount();
    const std::uint16_t fill = SymPoolFill();
    if (LdTakeCommonTypes(std::span(data, size)) != kLdOk) {
        if (!SymTypeTableEmpty() || SymPoolBlockCount() != blocks || SymPoolFill() != fill) __builtin_trap();
        return 0;
    }
    WalkTypes();
    const std::vector<std::uint8_t> before = TypeBytes();
    static const std::uint8_t kFiller[600] = {};
    for (int i = 0; i < 4; ++i) SymStoreText(sizeof kFiller, kFiller);
    SymMakeName("a_name_after_the_table");
    if (TypeBytes() != before) __builtin_trap();
    WalkTypes();
    return 0;
}
