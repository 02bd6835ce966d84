// The demo community a new database starts with (members 10001 to 10010,
// rooms 1001 to 1003 in two hall categories). docs/devserver.md lists it.
#pragma once

class TDevStore;

// Writes the demo data in one transaction; false (and nothing written) on error.
bool SeedDemoData(TDevStore& store);
