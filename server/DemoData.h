// The demo community a new database starts with (members 10001 to 10010,
// rooms 1001 to 1003 in two hall categories). docs/devserver.md lists it.
#pragma once

class TDevStore;

// Writes the demo data in one transaction; false (and nothing written) on error.
bool SeedDemoData(TDevStore& store);

// Writes the demo gift and seal catalogues (also into a database made before
// the catalogues existed); false (and nothing written) on error.
bool SeedCatalogues(TDevStore& store);
