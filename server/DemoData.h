// The demo community a new database starts with (members 10001 to 10010,
// rooms 1001 to 1003 in two hall categories). docs/devserver.md lists it.
#pragma once

#include <cstdint>
#include <span>

class TDevStore;

// A gift of the demo catalogue (UTF-8 texts).
struct TDemoGift {
    uint32_t Id;
    int16_t Group;  // the client's tab (1 to 6)
    const char* Name;
    const char* Unit;
    int16_t Kind;   // 3 coin gift, 4 message gift, 5 cheque, 7 group-gift launcher
    int32_t Price;
    bool World;
    bool Lucky;
    bool Simple;    // offered as the one-click gift
};
std::span<const TDemoGift> DemoGifts();

// Writes the demo data in one transaction; false (and nothing written) on error.
bool SeedDemoData(TDevStore& store);

// Writes the gifts and seals of the demo catalogues that the store lacks (also into a
// database made before the catalogues existed); false (and nothing written) on error.
bool SeedCatalogues(TDevStore& store);
