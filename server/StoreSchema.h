// The tables of the store and how an older file is brought up to date. Both
// run inside the transaction that opens the file.
#pragma once

#include "server/StoreConnection.h"

// Creates every table of the current version in a new database.
bool CreateStoreSchema(TStoreConnection& db);
// Adds what the versions after fromVersion added and records the current version.
bool MigrateStoreSchema(TStoreConnection& db, int fromVersion);
