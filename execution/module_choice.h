// The module chooser: the loaded source modules in the order of their file
// names, offered to the window side (request 2), and the chosen one shown.
#pragma once

#include <cstdint>

inline constexpr uint32_t kChoiceModuleLimit = 16384;
inline constexpr uint16_t kChoiceCancelled = 0xFFFF;

// The lists request 2 is about: entry k of the chooser shows module
// modules[order[k]]. The window side answers, in the high half of param1, the
// entry chosen or kChoiceCancelled.
struct ModuleChoice {
    uint16_t count = 0;
    uint16_t order[kChoiceModuleLimit] = {};    // sorted order: list positions
    uint16_t modules[kChoiceModuleLimit] = {};  // list position -> module index
};
// Written by ConChooseModule.
extern ModuleChoice g_moduleChoice;

// The name a module is sorted by, into `out` (kCvNameBytes).
using ModuleSortName = void (*)(uint16_t module, char* out);
// Comb-sorts order[0..count) by the names of modules[order[i]]; equal names
// keep the lower module index first.
void ConSortModuleOrder(uint16_t* order, const uint16_t* modules, uint32_t count, ModuleSortName name);
// Offers the modules to the window side and shows the one chosen.
void ConChooseModule();
