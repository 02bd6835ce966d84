// The members: profile fields, sign-in names and password hashes. Names are
// kept as the GBK bytes the protocol carries.
#pragma once

#include "server/StoreConnection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TMember {
    uint32_t Id = 0;
    std::string LoginName;   // optional sign-in name (ASCII), empty when none
    std::string Nickname;    // GBK, up to 31 bytes
    int16_t Face = 0;
    int32_t Coins = 0;       // carried coins, usable in rooms
    int32_t Points = 0;
    int32_t BankCoins = 0;
    int16_t SiteRole = 1;    // role code outside any room
    int16_t VipLevel = 0;
    int16_t WeekStar = 0;
    int16_t Line = 0;        // network line code
    bool Visitor = false;
    uint32_t PromotionId = 0;
};

class TMemberStore {
public:
    // hashIterations: PBKDF2 rounds for new password hashes; existing rows keep their own count.
    TMemberStore(TStoreConnection& db, int hashIterations) : FDb(db), FHashIterations(hashIterations) {}

    // Creates a member with the hash of the password digest. id 0 takes the next
    // free number. Returns the new id, or 0 when the id or login name is taken.
    uint32_t CreateMember(const TMember& member, std::string_view digest);
    std::optional<TMember> GetMember(uint32_t id);
    std::optional<TMember> GetMemberByLogin(std::string_view loginName);
    // Writes the profile fields (name, login name, face, roles, levels, line);
    // balances and the password are changed only by their own operations.
    bool PutMember(const TMember& member);
    bool SetPasswordDigest(uint32_t id, std::string_view digest);
    // Members holding a week-star title, by title then number.
    std::vector<TMember> WeekStars();
    // The member when the digest matches its stored hash.
    std::optional<TMember> VerifyLogin(uint32_t id, std::string_view digest);
    std::optional<TMember> VerifyLoginByName(std::string_view loginName, std::string_view digest);

private:
    TStoreConnection& FDb;
    int FHashIterations;
};
