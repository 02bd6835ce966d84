/*
 * Carries out a room session's paid requests. Each handler validates the frame, charges or moves
 * balances through the store behind TRoomHub, and only after the store succeeds tells the payer,
 * the other party and the room or every room. Combined steps run inside one store InTransaction
 * call, so the handler either reports both as done or refuses. These are gift transfer plus gift
 * total, seal charge plus seal write, and charge plus seal clear. Prices, limits and chances come
 * from FRules, and randomness comes from the hub's Random. Refusals go only to the payer, as error
 * codes, balance answers or server texts.
 */
#include "server/MoneyDesk.h"

#include "protocol/DayTime.h"
#include "protocol/FrameWriter.h"
#include "protocol/ServerFrames.h"
#include "server/DevStore.h"
#include "server/RoomHub.h"
#include "server/RoomReplies.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// OnGiftSend refuses this gift kind; cheques go through OnChequeSend instead.
constexpr int16_t ChequeGiftKind = 5;
constexpr int16_t GroupGiftKind = 7;  // opens the client's group-gift window; never sent itself
// A cheque amount counts in these units, so an amount of 50 moves 500000 coins.
constexpr int32_t ChequeUnit = 10000;
// These are the lucky win multiples; one is picked at random for each win.
constexpr int16_t LuckyMultiples[] = {2, 5, 10, 50, 100, 500};

// GiftError codes.
constexpr int32_t GiftToSelf = 2;
constexpr int32_t GiftReceiverGone = 3;
constexpr int32_t GiftTooFast = 4;
constexpr int32_t GiftNoCoins = 5;
constexpr int32_t GiftPartlySent = 6;
constexpr int32_t GiftNotOne = 7;
constexpr int32_t GiftTooMany = 9;

// Result code of the balance answers.
constexpr uint32_t ResultTooPoor = 7;

// DiceRefused reasons.
constexpr int16_t DiceTooPoor = 1;
constexpr int16_t DiceNoMember = 2;
constexpr int16_t DiceNotHere = 3;

// Wall-clock seconds, used for seal expiry and seal lookups; the gift interval uses steady_clock
// instead.
int64_t NowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

// Builds one of the balance-answer frames, which all share UserId, Result and Coins fields; a
// result of 0 means success.
template <class T>
TFrameBytes BalanceResult(uint32_t userId, uint32_t result, int32_t coins)
{
    TFrameWriter<T> w;
    w.Fields.UserId = userId;
    w.Fields.Result = result;
    w.Fields.Coins = coins;
    return w.Bytes();
}

// A payment the store refused: the payer hears its balance when it was too low,
// a busy-store text otherwise.
template <class T>
void RefusePayment(const TRoomSession& payer, const TAdjustResult& r)
{
    if (r.Status == TAdjustStatus::Insufficient)
        payer.Send(BalanceResult<T>(payer.UserId, ResultTooPoor, r.Balances.Coins));
    else
        SendServerText(payer, TServerText::StoreBusy);
}

}  // namespace

void TMoneyDesk::SendGiftError(const TRoomSession& sender, int32_t code, int16_t sentCount) const
{
    TFrameWriter<TGiftErrorFrame> w;
    w.Fields.ErrorCode = code;
    w.Fields.SentCount = sentCount;
    sender.Send(w.Bytes());
}

void TMoneyDesk::OnGiftSend(TRoomSession& sender, const TGiftSendFrame& f, std::string_view message)
{
    // A zero count is ignored with no answer at all.
    const uint32_t count = f.Count;
    if (count == 0)
        return;
    if (count > static_cast<uint32_t>(FRules.MaxCount)) {
        SendGiftError(sender, GiftTooMany);
        return;
    }
    TLiveRoom& room = *sender.Room;
    if (f.ReceiverId == sender.UserId) {
        SendGiftError(sender, GiftToSelf);
        return;
    }
    TRoomSession* receiver = room.Find(f.ReceiverId);
    if (!receiver) {
        SendGiftError(sender, GiftReceiverGone);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // A zero LastGift means this session has never sent a gift, so the first gift skips the
    // interval. With the default 200 ms, a second gift 200 ms or less after the last one is
    // refused.
    if (sender.LastGift.time_since_epoch().count() != 0 &&
        now - sender.LastGift <= std::chrono::milliseconds(FRules.GiftIntervalMs)) {
        SendGiftError(sender, GiftTooFast);
        return;
    }
    TDevStore& store = FHub.Store();
    std::optional<TGift> gift = store.GetGift(f.GiftId);
    // The frame's world flag must match the gift's, so a world gift cannot be sent as a room gift,
    // nor a room gift as a world gift.
    if (!gift || gift->Kind == ChequeGiftKind || gift->Kind == GroupGiftKind || gift->World != (f.WorldProp != 0)) {
        SendServerText(sender, TServerText::GiftUnknown);
        return;
    }
    std::optional<TBalances> balances = store.GetBalances(sender.UserId);
    if (!balances) {
        SendServerText(sender, TServerText::StoreBusy);
        return;
    }
    int64_t sent = count;
    // Free gifts skip the coin checks and are all sent. Priced gifts are cut to what the balance
    // pays for: 2500 coins, price 1000 and count 5 give a sent count of 2.
    if (gift->Price > 0) {
        if (balances->Coins == 0) {
            SendGiftError(sender, GiftNoCoins);
            return;
        }
        if (balances->Coins < gift->Price) {
            SendGiftError(sender, GiftNotOne);
            return;
        }
        sent = std::min<int64_t>(count, balances->Coins / gift->Price);
    }
    // In that example paid is 2000, and at GainPercent 50 the receiver gains 1000 points.
    const int64_t paid = sent * gift->Price;
    const int64_t gain = paid * FRules.GainPercent / 100;

    TAdjustResult moved;
    std::optional<int32_t> totalBefore;
    // The payment and the receiver's gift total form one transaction. The lambda returns false if
    // either step fails, and done is then false.
    const bool done = store.InTransaction([&] {
        // The sender loses coins and the receiver gains only points; the first field is coins and
        // the second points, as Balances and OtherBalances are read below.
        moved = store.Transfer(sender.UserId, {-paid, 0, 0}, receiver->UserId, {0, gain, 0});
        if (!moved.Ok())
            return false;
        // AddGiftTotal's value from before this addition becomes ReceiverTotal in the frames.
        totalBefore = store.AddGiftTotal(receiver->UserId, gift->Id, sent);
        return totalBefore.has_value();
    });
    if (!done) {
        // If the transfer succeeded but AddGiftTotal failed, moved is Ok, so the else branch picks
        // StoreBusy. Insufficient here means the balance fell between GetBalances and Transfer.
        if (moved.Status == TAdjustStatus::Insufficient)
            SendGiftError(sender, GiftNotOne);
        else
            SendServerText(sender, moved.Status == TAdjustStatus::Overflow ? TServerText::BalanceTooHigh
                                                                            : TServerText::StoreBusy);
        return;
    }
    // LastGift is set only after success, so refused attempts do not start the interval.
    sender.LastGift = now;
    // A partial send tells the sender how many went, clamped to the int16 field because MaxCount
    // allows up to 99999.
    if (sent < count)
        SendGiftError(sender, GiftPartlySent, static_cast<int16_t>(std::min<int64_t>(sent, INT16_MAX)));

    // Every member learns of the gift; only sender and receiver see balances.
    TFrameWriter<TGiftSentFrame> giftSent;
    giftSent.Fields.SenderId = sender.UserId;
    giftSent.Fields.ReceiverId = receiver->UserId;
    giftSent.Fields.GiftId = static_cast<int32_t>(gift->Id);
    giftSent.Fields.GiftName.Assign(gift->Name);
    giftSent.Fields.Count = static_cast<int32_t>(sent);
    giftSent.Fields.ReceiverTotal = *totalBefore;
    giftSent.Fields.GiftKind = gift->Kind;
    // Bytes() is taken after each field change, so the order matters. Others get no balances and
    // the sender gets its coins. The receiver gets its coins and points, with SenderCoins set back
    // to zero.
    const TFrameBytes forOthers = giftSent.Bytes();
    giftSent.Fields.SenderCoins = moved.Balances.Coins;
    const TFrameBytes forSender = giftSent.Bytes();
    giftSent.Fields.SenderCoins = 0;
    giftSent.Fields.ReceiverCoins = moved.OtherBalances.Coins;
    giftSent.Fields.ReceiverPoints = moved.OtherBalances.Points;
    const TFrameBytes forReceiver = giftSent.Bytes();
    for (TRoomSession* member : room.Members())
        member->Send(member == &sender ? forSender : member == receiver ? forReceiver : forOthers);

    TFrameWriter<TGiftResultFrame> result;
    result.Fields.SenderId = sender.UserId;
    result.Fields.SenderName.Assign(sender.Name);
    result.Fields.ReceiverId = receiver->UserId;
    result.Fields.ReceiverName.Assign(receiver->Name);
    result.Fields.CoinsPaid = static_cast<int32_t>(paid);
    result.Fields.Count = static_cast<int32_t>(sent);
    result.Fields.GiftName.Assign(gift->Name);
    result.Fields.GiftId = static_cast<int32_t>(gift->Id);
    result.Fields.GiftType = gift->Kind;
    result.Fields.Gain = static_cast<int32_t>(gain);
    result.Fields.SenderCoins = moved.Balances.Coins;
    sender.Send(result.Bytes());
    // The same pattern applies here: the receiver's copy hides the sender's coins.
    result.Fields.SenderCoins = 0;
    result.Fields.ReceiverCoins = moved.OtherBalances.Coins;
    result.Fields.ReceiverPoints = moved.OtherBalances.Points;
    receiver->Send(result.Bytes());

    // A banner goes to every room when at least BannerValue coins were paid (10000 by default) or
    // the gift is a world gift, and it becomes the hub's last banner.
    if (paid >= FRules.BannerValue || gift->World) {
        TGiftBannerBlock banner{};
        banner.SenderId = sender.UserId;
        banner.SenderName.Assign(sender.Name);
        banner.ReceiverId = receiver->UserId;
        banner.ReceiverName.Assign(receiver->Name);
        banner.GiftId = gift->Id;
        banner.Count = static_cast<uint32_t>(sent);
        banner.GiftName.Assign(gift->Name);
        banner.EventTime = NowDayTime();
        banner.Message.Assign(message);
        TFrameWriter<TGiftBannerFrame> w;
        w.Fields.Banner = banner;
        FHub.BroadcastAll(w.Bytes());
        FHub.SetLastBanner(banner);
    }
    // This runs after every successful gift, whether free or priced.
    TryLuckyWin(sender, *gift);
}

void TMoneyDesk::TryLuckyWin(TRoomSession& sender, const TGift& gift)
{
    // A value of Random() % 100 below LuckyChancePercent wins; the default of 10 wins on ten of
    // the hundred residues.
    if (!gift.Lucky || FHub.Random() % 100 >= static_cast<uint32_t>(FRules.LuckyChancePercent))
        return;
    const int16_t multiple = LuckyMultiples[FHub.Random() % std::size(LuckyMultiples)];
    // A free gift gives a won of 0 and so no win. Price 100 at multiple 50 wins 5000 coins, which
    // also reaches BroadcastMultiple 50 and goes to every room.
    const int64_t won = int64_t{gift.Price} * multiple;
    // The win is credited in its own AdjustBalances call, separate from the gift's transaction.
    if (won <= 0 || !FHub.Store().AdjustBalances(sender.UserId, {won, 0, 0}).Ok())
        return;
    TFrameWriter<TLuckyGiftFrame> w;
    w.Fields.WinnerId = sender.UserId;
    w.Fields.WinnerName.Assign(sender.Name);
    w.Fields.RoomId = sender.Room->Id();
    w.Fields.GiftName.Assign(gift.Name);
    w.Fields.Multiple = multiple;
    w.Fields.Coins = static_cast<int32_t>(won);
    sender.Room->Broadcast(w.Bytes());
    if (multiple >= FRules.BroadcastMultiple) {
        TFrameWriter<TLuckyGiftBroadcastFrame> all;
        // The world frame takes the room frame's bytes after the header unchanged. This holds only
        // while both frames lay out their fields alike after TFrameHeader.
        std::memcpy(reinterpret_cast<uint8_t*>(&all.Fields) + sizeof(TFrameHeader),
                    reinterpret_cast<const uint8_t*>(&w.Fields) + sizeof(TFrameHeader),
                    sizeof(TLuckyGiftFrame) - sizeof(TFrameHeader));
        FHub.BroadcastAll(all.Bytes());
    }
}

void TMoneyDesk::OnChequeSend(TRoomSession& sender, const TChequeSendFrame& f)
{
    TLiveRoom& room = *sender.Room;
    // A cheque names its room and is dropped without a reply if that is not the sender's room.
    if (f.RoomId != room.Id())
        return;
    const int16_t amount = f.Amount;
    // The defaults allow 50 to 5000 units, which is 500000 to 50000000 coins.
    if (amount < FRules.MinChequeAmount || amount > FRules.MaxChequeAmount) {
        SendServerText(sender, TServerText::ChequeAmount);
        return;
    }
    TDevStore& store = FHub.Store();
    // f.Kind is used as a gift id, and that gift must be of the cheque kind; zero or negative ids
    // are refused without a lookup.
    std::optional<TGift> cheque = f.Kind > 0 ? store.GetGift(static_cast<uint32_t>(f.Kind)) : std::nullopt;
    if (!cheque || cheque->Kind != ChequeGiftKind) {
        SendServerText(sender, TServerText::GiftUnknown);
        return;
    }
    TRoomSession* receiver = room.Find(f.ReceiverId);
    if (!receiver || receiver == &sender) {
        SendServerText(sender, TServerText::TargetGone);
        return;
    }
    const int64_t coins = int64_t{amount} * ChequeUnit;
    // Unlike a gift, a cheque moves the sender's coins into the receiver's coins, in a single
    // Transfer call.
    const TAdjustResult r = store.Transfer(sender.UserId, {-coins, 0, 0}, receiver->UserId, {coins, 0, 0});
    if (r.Status == TAdjustStatus::Insufficient) {
        // A too-poor sender learns its current coins through the result frame with code 7.
        sender.Send(BalanceResult<TChequeResultFrame>(sender.UserId, ResultTooPoor, r.Balances.Coins));
        return;
    }
    if (!r.Ok()) {
        SendServerText(sender, r.Status == TAdjustStatus::Overflow ? TServerText::BalanceTooHigh : TServerText::StoreBusy);
        return;
    }
    // Both parties get a success answer with their new coins before the room sees the cheque.
    sender.Send(BalanceResult<TChequeResultFrame>(sender.UserId, 0, r.Balances.Coins));
    receiver->Send(BalanceResult<TChequeResultFrame>(receiver->UserId, 0, r.OtherBalances.Coins));
    TChequeBlock block{};
    block.Kind = f.Kind;
    block.Amount = amount;
    block.SenderId = static_cast<int32_t>(sender.UserId);
    block.SenderName.Assign(sender.Name);
    block.ReceiverId = static_cast<int32_t>(receiver->UserId);
    block.ReceiverName.Assign(receiver->Name);
    block.EventTime = NowDayTime();
    TFrameWriter<TChequeFrame> w;
    w.Fields.Cheque = block;
    room.Broadcast(w.Bytes());
    // The cheque is stored on the hub as the last cheque; the broadcast itself reaches only this
    // room.
    FHub.SetLastCheque(block);
}

void TMoneyDesk::OnLoudspeakerSend(TRoomSession& sender, const TLoudspeakerSendFrame& f)
{
    const int16_t kind = f.Kind;
    // The head must name the sender's room, the kind must be 0 or 1 and the message must not be
    // empty; anything else is dropped without a reply.
    if (f.Head.RoomId != sender.Room->Id() || (kind != 0 && kind != 1) || f.Message.View().empty())
        return;
    // Kind 0 costs LoudspeakerPrice (2000 by default) and kind 1 costs WorldLoudspeakerPrice
    // (30000); both kinds are sent to every room below.
    const int32_t price = kind == 0 ? FRules.LoudspeakerPrice : FRules.WorldLoudspeakerPrice;
    const TAdjustResult r = FHub.Store().AdjustBalances(sender.UserId, {-int64_t{price}, 0, 0});
    if (!r.Ok()) {
        RefusePayment<TLoudspeakerResultFrame>(sender, r);
        return;
    }
    sender.Send(BalanceResult<TLoudspeakerResultFrame>(sender.UserId, 0, r.Balances.Coins));
    TFrameWriter<TLoudspeakerFrame> w;
    w.Fields.SenderId = sender.UserId;
    w.Fields.RoomId = sender.Room->Id();
    w.Fields.SenderName.Assign(sender.Name);
    w.Fields.SenderRole = static_cast<int16_t>(sender.Role);
    w.Fields.SenderVip = sender.VipLevel;
    w.Fields.SenderSeal = sender.Seal;
    w.Fields.Kind = kind;
    // World lines carry a platform mark in the clients; this server is platform 1.
    w.Fields.PartnerCode = static_cast<int16_t>(kind == 1 ? 1 : 0);
    w.Fields.Message.Assign(f.Message.View());
    FHub.BroadcastAll(w.Bytes());
}

void TMoneyDesk::OnSealPut(TRoomSession& op, const TSealPutFrame& f)
{
    TLiveRoom& room = *op.Room;
    if (f.RoomId != room.Id())
        return;
    TRoomSession* target = room.Find(f.TargetId);
    if (!target) {
        SendServerText(op, TServerText::TargetGone);
        return;
    }
    TDevStore& store = FHub.Store();
    const uint32_t number = f.Seal;
    // Seal numbers above INT32_MAX cannot name a seal kind and are treated as unknown.
    std::optional<TSealKind> kind =
        number <= static_cast<uint32_t>(INT32_MAX) ? store.GetSealKind(static_cast<int32_t>(number)) : std::nullopt;
    if (!kind) {
        SendServerText(op, TServerText::SealUnknown);
        return;
    }
    TAdjustResult r;
    const bool done = store.InTransaction([&] {
        r = store.AdjustBalances(op.UserId, {-int64_t{kind->Price}, 0, 0});
        // Expiry is now plus the kind's minutes, so 30 minutes gives now + 1800. If PutSeal fails
        // after a successful charge, r is Ok and RefusePayment sends StoreBusy.
        return r.Ok() && store.PutSeal({target->UserId, kind->Number, op.UserId, NowSeconds() + int64_t{kind->Minutes} * 60});
    });
    if (!done) {
        RefusePayment<TSealPutResultFrame>(op, r);
        return;
    }
    op.Send(BalanceResult<TSealPutResultFrame>(op.UserId, 0, r.Balances.Coins));
    TFrameWriter<TSealAppliedFrame> w;
    w.Fields.OperatorId = static_cast<int32_t>(op.UserId);
    w.Fields.OperatorName.Assign(op.Name);
    w.Fields.TargetId = target->UserId;
    w.Fields.TargetName.Assign(target->Name);
    w.Fields.Seal = kind->Number;
    // Each session of the target, in whichever room it sits, gets the seal, and that session's
    // room gets the frame.
    for (TRoomSession* session : FHub.SessionsOf(target->UserId)) {
        session->Seal = kind->Number;
        session->Room->Broadcast(w.Bytes());
    }
}

void TMoneyDesk::OnSealClear(TRoomSession& op, const TSealClearFrame& f)
{
    TLiveRoom& room = *op.Room;
    if (f.RoomId != room.Id())
        return;
    TRoomSession* target = room.Find(f.TargetId);
    if (!target) {
        SendServerText(op, TServerText::TargetGone);
        return;
    }
    TDevStore& store = FHub.Store();
    // SealOf takes the current time; the seal number it returns is reported back in the cleared
    // frame.
    std::optional<TSeal> seal = store.SealOf(target->UserId, NowSeconds());
    if (!seal) {
        SendServerText(op, TServerText::SealMissing);
        return;
    }
    TAdjustResult r;
    const bool done = store.InTransaction([&] {
        r = store.AdjustBalances(op.UserId, {-int64_t{FRules.SealClearPrice}, 0, 0});
        // The charge and the clear share one transaction; a failed ClearSeal after a good charge
        // makes RefusePayment send StoreBusy.
        return r.Ok() && store.ClearSeal(target->UserId);
    });
    if (!done) {
        RefusePayment<TSealClearResultFrame>(op, r);
        return;
    }
    op.Send(BalanceResult<TSealClearResultFrame>(op.UserId, 0, r.Balances.Coins));
    TFrameWriter<TSealClearedFrame> w;
    w.Fields.OperatorId = static_cast<int32_t>(op.UserId);
    w.Fields.OperatorName.Assign(op.Name);
    w.Fields.TargetId = target->UserId;
    w.Fields.TargetName.Assign(target->Name);
    w.Fields.Seal = seal->Seal;
    for (TRoomSession* session : FHub.SessionsOf(target->UserId)) {
        // -1 is the sessions' no-seal value after clearing.
        session->Seal = -1;
        session->Room->Broadcast(w.Bytes());
    }
}

void TMoneyDesk::OnDiceThrow(TRoomSession& member, const TDiceThrowFrame&)
{
    TDevStore& store = FHub.Store();
    TFrameWriter<TDiceRefusedFrame> answer;
    answer.Fields.UserId = member.UserId;
    auto send = [&](int16_t reason, const TBalances& b) {
        answer.Fields.Reason = reason;
        answer.Fields.Coins = b.Coins;
        answer.Fields.Points = b.Points;
        member.Send(answer.Bytes());
    };
    if (!member.Room->Record.AllowDice) {
        // If the store cannot read the balances, zeros are sent.
        send(DiceNotHere, store.GetBalances(member.UserId).value_or(TBalances{}));
        return;
    }
    const TAdjustResult r = store.AdjustBalances(member.UserId, {-int64_t{FRules.DicePrice}, 0, 0});
    if (!r.Ok()) {
        // Any store failure other than Insufficient is reported as DiceNoMember.
        send(r.Status == TAdjustStatus::Insufficient ? DiceTooPoor : DiceNoMember, r.Balances);
        return;
    }
    // Reason 0 is no refusal: the thrower's window takes the new balances.
    send(0, r.Balances);
    TFrameWriter<TDiceResultFrame> w;
    w.Fields.UserId = member.UserId;
    w.Fields.UserName.Assign(member.Name);
    // The points run from 1 to 6 as Random() % 6 + 1, and the throw is broadcast only after the
    // charge succeeded.
    w.Fields.Points = static_cast<int16_t>(1 + FHub.Random() % 6);
    member.Room->Broadcast(w.Bytes());
}

void TMoneyDesk::OnExchangePoints(TRoomSession& member, const TExchangePointsFrame& f)
{
    auto answer = [&member](std::string_view refusal, const TBalances& b) {
        TFrameWriter<TExchangeResultFrame> w;
        w.Fields.Refusal.Assign(refusal);
        w.Fields.Coins = b.Coins;
        w.Fields.Points = b.Points;
        member.Send(w.Bytes());
    };
    const int64_t amount = f.Amount;
    TDevStore& store = FHub.Store();
    // Below the minimum (1000 points by default), the member gets the refusal together with its
    // unchanged balances.
    if (amount < FRules.MinExchangePoints) {
        answer(ServerText(TServerText::ExchangeTooFew), store.GetBalances(member.UserId).value_or(TBalances{}));
        return;
    }
    // Coins gained are the points times ExchangePercent over 100. For example, 1000 points at 80
    // give 800 coins and take 1000 points in one adjustment.
    const TAdjustResult r = store.AdjustBalances(member.UserId, {amount * FRules.ExchangePercent / 100, -amount, 0});
    switch (r.Status) {
    case TAdjustStatus::Ok:
        // An empty refusal marks success.
        answer({}, r.Balances);
        break;
    case TAdjustStatus::Insufficient:
        answer(ServerText(TServerText::ExchangeTooMany), r.Balances);
        break;
    case TAdjustStatus::Overflow:
        answer(ServerText(TServerText::ExchangeOverflow), r.Balances);
        break;
    default:
        answer(ServerText(TServerText::StoreBusy), r.Balances);
        break;
    }
}
