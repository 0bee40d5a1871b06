/*
 * Offers the loaded modules sorted by file name and shows the one chosen. ConChooseModule fills
 * g_moduleChoice, sorts only its order array and posts a request; the answer comes back in the
 * same request word that carried the count and the preselected entry. An entry number therefore
 * has to go through order and then modules to give a module index.
 */
#include "execution/module_choice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/options.h"
#include "engine/request.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/code_view_commands.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"

ModuleChoice g_moduleChoice;

namespace {

// The file name, or only its name part under short module names (-XGX).
void FileSortName(uint16_t module, char* out) {
    const char* name = CvModuleFile(module);
    if (name == nullptr) name = "";
    const std::string_view shown = g_engineOptions.shortModuleNames != 0 ? SrcPathTail(name) : std::string_view(name);
    // Longer names are cut to leave room for the terminating zero, so names that differ only
    // behind the cut compare as equal.
    const std::size_t n = std::min(shown.size(), kCvNameBytes - 1);
    std::memcpy(out, shown.data(), n);
    out[n] = 0;
}

}  // namespace

void ConSortModuleOrder(uint16_t* order, const uint16_t* modules, uint32_t count, ModuleSortName name) {
    char a[kCvNameBytes], b[kCvNameBytes];
    uint32_t gap = count;
    bool swapped = true;
    // The sort ends only after a pass with gap 1 that swapped nothing, which proves that all
    // neighbours are in order.
    while (gap > 1 || swapped) {
        // The gap shrinks by a factor of 1.3, for example 100, 76, 58. The product must fit 32
        // bits, which holds for counts up to 429496.
        gap = gap * 10000 / 13000;
        if (gap == 0) gap = 1;
        if (gap == 9) gap = 11;
        swapped = false;
        for (uint32_t i = 0; i + gap < count; ++i) {
            const uint16_t earlier = modules[order[i]], later = modules[order[i + gap]];
            name(earlier, a);
            name(later, b);
            const int compared = std::strcmp(b, a);
            // Comb sort does not keep equal elements in order by itself, so the module index
            // decides between equal names.
            if (compared < 0 || (compared == 0 && later < earlier)) {
                std::swap(order[i], order[i + gap]);
                swapped = true;
            }
        }
    }
}

void ConChooseModule() {
    ModuleChoice& c = g_moduleChoice;
    const uint32_t count = std::min<uint32_t>(SymModuleCount(), kChoiceModuleLimit);
    if (count == 0) return;
    c.count = static_cast<uint16_t>(count);
    for (uint32_t i = 0; i < count; ++i) c.order[i] = c.modules[i] = static_cast<uint16_t>(i);
    // With no file shown this is -1, which matches no module index, so the preselected entry stays
    // 0.
    const int current = g_codeView.file[0] ? CvModuleIndex(g_codeView.file) : -1;
    ConSortModuleOrder(c.order, c.modules, count, FileSortName);
    uint32_t position = 0;
    for (uint32_t k = 0; k < count; ++k)
        if (c.modules[c.order[k]] == current) position = k;
    EngineRequest& q = g_engineRequest;
    // Count in the low half, preselected entry in the high half: three modules with entry 1
    // preselected give 0x00010003.
    q.param1 = count | position << 16;
    // The lists themselves stand in g_moduleChoice.
    q.param2 = q.param3 = 0;
    if (!EngPostRequest(kRequestChooseModule)) return;
    const uint32_t answer = q.param1 >> 16;
    if (answer == kChoiceCancelled || answer >= count) return;
    // Showing it sets the display-mode request word to source.
    if (answer != position || g_codeView.mode != kCodeSource) ConShowModule(c.modules[c.order[answer]]);
}
