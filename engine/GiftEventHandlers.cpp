// Handlers of gifts, balances, seals and the small events.
#include "engine/MessageHandler.h"

#include <QFileInfo>
#include <QString>

#include "protocol/FrameReader.h"
#include "engine/GiftManager.h"
#include "engine/MessageTexts.h"
#include "engine/SoundPlayer.h"
#include "shared/ConstUtils.h"
#include "shared/FormatInfo.h"
#include "shared/FormatString.h"
#include "shared/ProgramFolder.h"

namespace {

// Balances are added without overflow checks, wrapping as 32-bit numbers do.
int32_t AddWrapping(int32_t a, int32_t b)
{
    // The sum is taken as unsigned modulo 2^32 and converted back, so the result wraps instead of
    // being signed overflow. For example, 2147483647 plus 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// ---------------------------------------------------------------- gifts

void TMessageHandler::Handle(TGiftSentFrame& f, TBytes)
{
    // Users() throws when the engine has no user list. HandleFrame catches that, so only this
    // frame is abandoned.
    IUserManager& users = Users();
    TUserRecord* sender = users.Find(f.SenderId);
    TUserRecord* receiver = users.Find(f.ReceiverId);
    // Shown later, paced by the engine's timer.
    if (sender && receiver && FGifts)
        FGifts->Add(sender, receiver, f.GiftName.View(), f.GiftKind, f.ReceiverTotal, f.Count, f.GiftId);
    // Both checks run. When the own member sends to itself, the receiver's coin figure is written
    // last and is the one kept.
    if (IsOwn(f.SenderId)) FSession->Coins = f.SenderCoins;
    if (IsOwn(f.ReceiverId)) {
        FSession->Coins = f.ReceiverCoins;
        FSession->Points = f.ReceiverPoints;
    }
    // This runs for every gift report, so the view also hears the unchanged balances when neither
    // side is the own member.
    MoneyChanged();
}

void TMessageHandler::PlayGiftSound(uint32_t giftId)
{
    if (!FSound) return;
    // The file is named by the gift id: gift 12 looks for sound/12.wav. Nothing plays without a
    // sound player, when the resolved path is empty, or when no regular file exists there.
    const QString path = ResolveProgramPath(QStringLiteral("sound/%1.wav").arg(giftId));
    if (!path.isEmpty() && QFileInfo(path).isFile()) FSound->Play(path.toStdString());
}

void TMessageHandler::Handle(TGiftBannerFrame& f, TBytes)
{
    const TGiftBannerBlock& b = f.Banner;
    // The banner carries the id unsigned. It is converted once to the signed id that GiftUnit and
    // IsShakeGift take, while PlayGiftSound gets the raw value.
    const int32_t giftId = static_cast<int32_t>(b.GiftId);
    const std::string unit = GiftUnit(giftId);
    const std::string banner =
        FormatGiftBanner(b.SenderName.View(), b.ReceiverName.View(), b.GiftName.View(), unit, b.Message.View(),
                         b.SenderId, b.ReceiverId, b.GiftId, b.Count, b.EventTime, b.PartnerCode, b.PartnerFlag != 0);
    // The sound, the shake and the private system line each have their own mask. The rolling tip
    // at the end is shown whatever the masks say.
    if (!View().IsMasked(MaskPropSound)) PlayGiftSound(b.GiftId);
    if (View().IsShakeGift(giftId) && !View().IsMasked(MaskPropShake)) View().StartShake();
    if (!View().IsMasked(MaskLuxuryGiftInPrivate))
        Show(FormatGiftSystemMessage(b.SenderName.View(), b.ReceiverName.View(), unit, b.SenderId, b.ReceiverId,
                                     b.GiftId, b.Count, b.EventTime, b.PartnerCode, b.PartnerFlag != 0),
             ViewPanePrivate, ViewCategoryOrdinary);
    View().ShowRollingTip(banner.c_str());
}

void TMessageHandler::Handle(TGiftResultFrame& f, TBytes)
{
    const bool ownSender = IsOwn(f.SenderId);
    const bool ownReceiver = IsOwn(f.ReceiverId);
    // Only a successful result (0) that involves the own member does anything. Other results, and
    // reports between other members, skip even the statistics call.
    if (f.Result != 0 || (!ownSender && !ownReceiver)) return;

    const TMessageTexts& t = MessageTexts();
    const std::string unit = GiftUnit(f.GiftId);
    std::string text;
    // When the own member is both sides, this branch wins: only coins change and the given text is
    // shown.
    if (ownSender) {
        FSession->Coins = f.SenderCoins;
        text = FormatString(t.GiftGiven, {VisibleName(f.ReceiverName.View()), f.ReceiverId, f.Count, unit,
                                          f.GiftName.View(), f.CoinsPaid});
    } else {
        FSession->Coins = f.ReceiverCoins;
        FSession->Points = f.ReceiverPoints;
        text = FormatString(t.GiftReceived,
                            {VisibleName(f.SenderName.View()), f.SenderId, f.Count, unit, f.GiftName.View()});
    }
    MoneyChanged();
    // The mask hides only the text. The balances above and the statistics below still change.
    if (!View().IsMasked(MaskGiftTipInPrivate)) ShowSystem(text, ViewPanePrivate, ViewCategoryOrdinary);
    View().OnGiftStatistic(f.SenderId, f.ReceiverId, TerminateShortString(f.SenderName),
                           TerminateShortString(f.ReceiverName), f.GiftId, f.GiftType, f.Count,
                           TerminateShortString(f.GiftName), f.CoinsPaid, f.Gain);
}

void TMessageHandler::Handle(TGiftErrorFrame& f, TBytes)
{
    // Zero and negative codes are dropped without any message.
    if (f.ErrorCode <= 0) return;
    const TMessageTexts& t = MessageTexts();
    std::string text;
    switch (f.ErrorCode) {
    // Codes 5 and 7 follow their text with the top-up link. Code 6 ends its text with the number
    // of gifts already sent.
    case 5:
    case 7:
        text = t.GiftError[f.ErrorCode] + FormatString(t.TopUpLink, {ProtectedString(4)});
        break;
    case 6:
        text = t.GiftError[6] + std::to_string(f.SentCount);
        break;
    default:
        // Codes 1 to 15 with a text show that text. Any other code, or one whose text is empty,
        // shows the unknown text followed by the number, for example the unknown text then 20.
        if (f.ErrorCode < 16 && !t.GiftError[f.ErrorCode].empty())
            text = t.GiftError[f.ErrorCode];
        else
            text = t.GiftErrorUnknown + std::to_string(f.ErrorCode);
        break;
    }
    ShowSystem(text, ViewPanePrivate, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TGiftThanksFrame& f, TBytes)
{
    if (View().IsMasked(MaskGiftTipInLoudspeaker)) return;
    const std::string unit = GiftUnit(f.GiftId);
    View().ShowHorn(FormatGiftThanks(f.SenderName.View(), f.ReceiverName.View(), f.GiftName.View(), unit,
                                     f.SenderId, f.ReceiverId, f.RoomId, f.Count)
                        .c_str());
}

void TMessageHandler::Handle(TLuckyGiftFrame& f, TBytes)
{
    const bool own = IsOwn(f.WinnerId);
    if (own) {
        // A win adds to the kept balance rather than replacing it, wrapping on overflow:
        // 2147483600 plus 100 gives -2147483596.
        FSession->Coins = AddWrapping(FSession->Coins, f.Coins);
        MoneyChanged();
    }
    // The private line shows for every winner, not only the own member. The own flag is passed to
    // the formatter.
    if (!View().IsMasked(MaskLuckWinning))
        Show(FormatLuckyGift(f.WinnerId, f.WinnerName.View(), f.GiftName.View(), f.Multiple, f.Coins, own),
             ViewPanePrivate, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TLuckyGiftBroadcastFrame& f, TBytes)
{
    if (View().IsMasked(MaskLuckWinning)) return;
    View().ShowHorn(FormatLuckyGiftBroadcast(f.WinnerId, f.RoomId, f.WinnerName.View(), f.GiftName.View(),
                                             f.Multiple, f.Coins)
                        .c_str());
}

void TMessageHandler::Handle(TChequeFrame& f, TBytes)
{
    // The line is shown unmasked and no balance changes. The own balance comes from the cheque
    // result frame through HandleBalanceAnswer.
    const TChequeBlock& q = f.Cheque;
    Show(FormatCheque(q.SenderId, q.ReceiverId, q.Kind, q.Amount, q.SenderName.View(), q.ReceiverName.View(),
                      q.EventTime),
         ViewPanePrivate, ViewCategoryOrdinary);
}

// ---------------------------------------------------------------- balances

void TMessageHandler::HandleBalanceAnswer(uint32_t userId, uint32_t result, int32_t coins)
{
    // A result 0 for another member changes nothing. Result 7 shows the too-low text whoever the
    // user is. Every other result is silent.
    if (result == 0 && IsOwn(userId)) {
        FSession->Coins = coins;
        MoneyChanged();
    } else if (result == 7) {
        ShowSystem(MessageTexts().BalanceTooLow, ViewPanePrivate, ViewCategoryOrdinary);
    }
}

// These four result frames share the user, result and coins fields, so they share one outcome.
void TMessageHandler::Handle(TLoudspeakerResultFrame& f, TBytes) { HandleBalanceAnswer(f.UserId, f.Result, f.Coins); }
void TMessageHandler::Handle(TChequeResultFrame& f, TBytes) { HandleBalanceAnswer(f.UserId, f.Result, f.Coins); }
void TMessageHandler::Handle(TSealPutResultFrame& f, TBytes) { HandleBalanceAnswer(f.UserId, f.Result, f.Coins); }
void TMessageHandler::Handle(TSealClearResultFrame& f, TBytes) { HandleBalanceAnswer(f.UserId, f.Result, f.Coins); }

void TMessageHandler::Handle(TExchangeResultFrame& f, TBytes)
{
    // A non-empty refusal text ends the exchange with that text and leaves the balances alone.
    if (f.Refusal.Length > 0) {
        ShowSystem(MarkForeignText(f.Refusal.View()), ViewPanePrivate, ViewCategoryOrdinary);
        return;
    }
    // On success both balances are replaced by the server's figures, and the same two figures fill
    // the done text.
    FSession->Coins = f.Coins;
    FSession->Points = f.Points;
    MoneyChanged();
    ShowSystem(FormatString(MessageTexts().ExchangeDone, {f.Coins, f.Points}), ViewPanePrivate, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TModifyProfileResultFrame& f, TBytes)
{
    ShowSystem(f.Refusal.Length > 0 ? MarkForeignText(f.Refusal.View()) : MessageTexts().ProfileChanged, ViewPanePrivate,
               ViewCategoryOrdinary);
}

// ---------------------------------------------------------------- seals

void TMessageHandler::Handle(TSealAppliedFrame& f, TBytes)
{
    // An unknown target ends handling before anything is shown. The record's seal is set before
    // the view is told.
    TUserRecord* target = Users().Find(f.TargetId);
    if (!target) return;
    target->Seal = f.Seal;
    View().OnUserSealChanged(f.TargetId, f.Seal);

    const TMessageTexts& t = MessageTexts();
    const std::string time = TimeOfDayText(NowDateTime());
    const std::string picture = FormatSealImage(f.Seal);
    const std::string_view operatorName = f.OperatorName.View();
    // Seals on the own member get the tip format in the private pane. Seals on others go to the
    // public pane without it.
    if (IsOwn(f.TargetId)) {
        Show(FormatString(FormatTip(t.SealAppliedOwn), {f.OperatorId, AttributeName(operatorName),
                                                        VisibleName(operatorName), f.OperatorId, picture, time}),
             ViewPanePrivate, ViewCategoryToSelf);
        return;
    }
    const std::string_view targetName = f.TargetName.View();
    Show(FormatString(t.SealAppliedOther, {f.OperatorId, AttributeName(operatorName), VisibleName(operatorName),
                                           f.OperatorId, f.TargetId, AttributeName(targetName),
                                           VisibleName(targetName), picture, time}),
         ViewPanePublic, ViewCategoryOthersChat);
}

void TMessageHandler::Handle(TSealClearedFrame& f, TBytes)
{
    TUserRecord* target = Users().Find(f.TargetId);
    if (!target) return;
    // -1 means no seal, as in the line values the gift queue builds. The picture below still uses
    // the frame's seal, the one removed.
    target->Seal = -1;
    View().OnUserSealChanged(f.TargetId, -1);

    const TMessageTexts& t = MessageTexts();
    const std::string time = TimeOfDayText(NowDateTime());
    const std::string picture = FormatSealImage(f.Seal);
    // An operator id of -1 marks an expiry, whose texts name no operator, rather than a removal by
    // a member.
    const bool expired = f.OperatorId == -1;
    const std::string_view operatorName = f.OperatorName.View();
    const std::string_view targetName = f.TargetName.View();
    if (IsOwn(f.TargetId)) {
        const std::string html =
            expired ? FormatString(FormatTip(t.SealExpiredOwn), {picture, time})
                    : FormatString(FormatTip(t.SealClearedOwn), {f.OperatorId, AttributeName(operatorName),
                                                                 VisibleName(operatorName), f.OperatorId, picture,
                                                                 time});
        Show(html, ViewPanePrivate, ViewCategoryToSelf);
        return;
    }
    const std::string html =
        expired ? FormatString(FormatTip(t.SealExpiredOther), {f.TargetId, AttributeName(targetName),
                                                               VisibleName(targetName), f.TargetId, picture, time})
                : FormatString(t.SealClearedOther,
                               {f.OperatorId, AttributeName(operatorName), VisibleName(operatorName), f.OperatorId,
                                f.TargetId, AttributeName(targetName), VisibleName(targetName), picture, time});
    Show(html, ViewPanePublic, ViewCategoryOthersChat);
}

// ---------------------------------------------------------------- dice, favourites, window shake

void TMessageHandler::Handle(TDiceRefusedFrame& f, TBytes)
{
    if (!IsOwn(f.UserId)) return;
    // Reasons 1 to 3 pick a refusal text. Any other reason, including 0, is taken as a paid throw.
    if (f.Reason >= 1 && f.Reason <= 3) {
        ShowSystem(MessageTexts().DiceRefused[f.Reason], ViewPanePrivate, ViewCategoryOrdinary);
        return;
    }
    // Not a refusal: the throw was paid. The session keeps its own balances.
    View().OnMoneyChanged(f.Coins, f.Points);
}

void TMessageHandler::Handle(TDiceResultFrame& f, TBytes)
{
    // Every throw is shown in the public pane, whoever threw.
    Show(FormatDice(f.Points, f.UserId, f.UserName.View()), ViewPanePublic, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TFavouriteAddedFrame& f, TBytes)
{
    if (IsOwn(f.UserId)) ShowSystem(MessageTexts().FavouriteAdded, ViewPanePrivate, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TWindowShakeInFrame& f, TBytes)
{
    ShowSystem(FormatString(MessageTexts().WindowShake, {VisibleName(f.SenderName.View()), f.SenderId}),
               ViewPanePrivate, ViewCategoryOrdinary);
    // This shake has no mask, unlike the gift shake, which checks MaskPropShake.
    View().StartShake();
}
