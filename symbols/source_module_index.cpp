// The 20-line offset index of a source file lives in its module record.
#include "symbols/source_files.h"
#include "symbols/source_modules.h"
#include "store/string_pool.h"

SrcLineIndex SrcModuleLineIndex(const char* file)
{
    const SourceModule* module = SymFindModule(file, 0);
    if (module == nullptr || module->offsetIndex == 0)
        return {};
    return {reinterpret_cast<uint32_t*>(SymPoolPointer(module->offsetIndex)), module->groupCount};
}
