// How the tables of the symbol database forget their state at every reset of
// the store: each table's own reset, run in this order by one routine the
// store calls (registered where the always-linked public-symbol table is).
#pragma once

void SymResetPublicTable();
void SymResetModuleTable();
void SymResetScopeTable();
void SymResetTypeTable();
