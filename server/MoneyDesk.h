// Paid requests, checked against and moving real balances: gifts (with
// banners and lucky wins), cheques, loudspeakers, seals, dice and the points
// exchange.
#pragma once

#include "protocol/ChatFrames.h"
#include "server/RoomSession.h"

#include <cstdint>
#include <string_view>

class TRoomHub;
struct TGift;

struct TMoneyRules {
    int64_t BannerValue = 10000;       // coins: a gift worth this much gets a banner in every room
    int32_t GainPercent = 50;          // receiver's points per coin paid, in percent
    int32_t LuckyChancePercent = 10;   // chance of a lucky gift's win per sending
    int32_t BroadcastMultiple = 50;    // wins of this multiple are announced in every room
    int32_t MaxCount = 99999;          // gifts in one request
    int32_t LoudspeakerPrice = 2000;
    int32_t WorldLoudspeakerPrice = 30000;
    int32_t SealClearPrice = 10000;
    int32_t DicePrice = 10;
    int32_t MinExchangePoints = 1000;
    int32_t ExchangePercent = 80;      // coins per point exchanged, in percent
    int32_t MinChequeAmount = 50;      // units of ten thousand coins
    int32_t MaxChequeAmount = 5000;
    int GiftIntervalMs = 200;          // a member's gifts at most this often
};

class TMoneyDesk {
public:
    explicit TMoneyDesk(TRoomHub& hub, TMoneyRules rules = {}) : FHub(hub), FRules(rules) {}

    void OnGiftSend(TRoomSession& sender, const TGiftSendFrame& f, std::string_view message);
    void OnChequeSend(TRoomSession& sender, const TChequeSendFrame& f);
    void OnLoudspeakerSend(TRoomSession& sender, const TLoudspeakerSendFrame& f);
    void OnSealPut(TRoomSession& op, const TSealPutFrame& f);
    void OnSealClear(TRoomSession& op, const TSealClearFrame& f);
    void OnDiceThrow(TRoomSession& member, const TDiceThrowFrame& f);
    void OnExchangePoints(TRoomSession& member, const TExchangePointsFrame& f);

private:
    void SendGiftError(const TRoomSession& sender, int32_t code, int16_t sentCount = 0) const;
    void TryLuckyWin(TRoomSession& sender, const TGift& gift);

    TRoomHub& FHub;
    TMoneyRules FRules;
};
