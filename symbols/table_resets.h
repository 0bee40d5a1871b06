// How the tables of the symbol database forget their state: each table's own
// reset, run in this order by every reset of the database.
#pragma once

void SymResetPublicTable();
void SymResetModuleTable();
void SymResetScopeTable();
void SymResetTypeTable();
