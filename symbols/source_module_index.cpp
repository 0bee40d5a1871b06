// The 20-line offset index of a source file lives in its module record.
#include "symbols/source_files.h"
#include "symbols/source_modules.h"
#include <cstdint>

#include "store/string_pool.h"

SrcLineIndex SrcModuleLineIndex(const char* file) {
    const SourceModule* module = SymFindModule(file, 0);
    if (module == nullptr || module->offsetIndex == 0) return {};
    // The reservation has three spare bytes so that the words can be aligned.
    auto at = reinterpret_cast<std::uintptr_t>(SymPoolPointer(module->offsetIndex));
    at = (at + 3) & ~std::uintptr_t{3};
    return {reinterpret_cast<uint32_t*>(at), module->groupCount};
}
