#include "symbols/source_modules.h"

int SymBeginModule(std::string_view, std::string_view) { return 1; }
int SymAddLine(std::uint32_t, std::uint32_t) { return 1; }
void SymEndModule() {}
void SymFinishModules() {}
bool SymModulesNeedFinishing() { return false; }
std::uint16_t SymModuleCount() { return 0; }
SourceModule* SymModuleRecord(std::uint32_t) { return nullptr; }
LineRecord* SymLineRecord(const SourceModule&, std::uint32_t) { return nullptr; }
std::uint16_t SymCurrentModule() { return 0; }
SourceModule* SymFindModule(std::string_view, std::uint32_t, bool*) { return nullptr; }
SourceModule* SymFindModuleName(std::string_view, std::uint32_t, char*) { return nullptr; }
std::uint16_t SymLineToAddress(std::string_view, std::uint32_t, std::uint32_t&) { return kSymNoLine; }
std::uint32_t SymLineFoundRecord() { return kSymLineChainEnd; }
std::uint32_t SymLineFirstChained() { return kSymLineChainEnd; }
const char* SymAddressToLine(std::uint32_t, std::uint16_t&) { return nullptr; }
bool SymNearestFollowingLine(std::uint32_t&, std::uint32_t&) { return false; }
const char* SymAddressToSource(std::uint32_t, std::uint16_t&) { return nullptr; }
std::string_view SrcPathTail(std::string_view path) { return path; }
