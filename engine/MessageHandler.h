// Turns every frame the room server sends into changes of the engine's records
// and user list and into calls of the room window's view sink. The engine
// hands each received frame to HandleFrame; the handler checks it against the
// command list before anything reads it, picks the handler by command code and
// keeps an error inside a handler from reaching the transport.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "protocol/ChatData.h"
#include "protocol/ChatFrames.h"
#include "engine/ClientViewSinkInf.h"
#include "protocol/TamriskInf.h"
#include "engine/UserManager.h"

class TGiftManager;
class ISoundPlayer;

class TMessageHandler {
public:
    // The addresses are the engine's own fields; none is owned. The user list
    // and (later) the transport and view are reached through the current
    // content of the variables whose addresses are given.
    TMessageHandler(IUserManager** users, TSessionRecord* session, TRoomRecord* room, TRoomTexts* texts);
    TMessageHandler(const TMessageHandler&) = delete;
    TMessageHandler& operator=(const TMessageHandler&) = delete;

    void SetTransport(ITamrisk** transport);
    void SetGiftManager(TGiftManager* gifts);
    void SetViewSink(IClientViewSink** sink);
    // Plays the gift sounds; none: no sounds.
    void SetSoundPlayer(ISoundPlayer* player);

    // One whole frame as the transport delivered it. The handler may change
    // the bytes (names are escaped and NUL-terminated in place). Frames that
    // are too short for their command, or whose count or text runs past the
    // end, are logged and dropped; unknown and ignored codes are dropped.
    void HandleFrame(uint8_t* data, int32_t len);

    // Takes the viewing request of `requesterId` that the member was asked to
    // answer: true only for a request received and not answered yet.
    bool TakeVideoRequest(uint32_t requesterId);

private:
    using TBytes = std::span<uint8_t>;

    void Dispatch(uint32_t code, TBytes bytes);

    // Room entry, keep-alive, room state and texts.
    void Handle(TEnterRoomReplyFrame& f, TBytes bytes);
    void Handle(TKeepAliveAckFrame& f, TBytes bytes);
    void Handle(TRoomStateFrame& f, TBytes bytes);
    void Handle(TRoomInfoChangedFrame& f, TBytes bytes);
    void Handle(TRoomTextFrame& f, TBytes bytes);
    // Members present.
    void Handle(TRoomUserListFrame& f, TBytes bytes);
    void Handle(TUserEnteredFrame& f, TBytes bytes);
    void Handle(TUserLeftFrame& f, TBytes bytes);
    void Handle(TUserProfileChangedFrame& f, TBytes bytes);
    void Handle(TTempAdminAddedFrame& f, TBytes bytes);
    void Handle(TTempAdminRemovedFrame& f, TBytes bytes);
    void Handle(TAdminAddedFrame& f, TBytes bytes);
    void Handle(TCastleChangedFrame& f, TBytes bytes);
    // Text traffic.
    void Handle(TChatMessageFrame& f, TBytes bytes);
    void Handle(TRoomNoticeFrame& f, TBytes bytes);
    void Handle(TLoudspeakerFrame& f, TBytes bytes);
    void Handle(TServerTextFrame& f, TBytes bytes);
    void Handle(TSystemNoticeFrame& f, TBytes bytes);

    // Mics and private mic viewing.
    void Handle(TMicListFrame& f, TBytes bytes);
    void Handle(TMicListUpdateFrame& f, TBytes bytes);
    void Handle(TMicChangedFrame& f, TBytes bytes);
    void Handle(TMicLeftFrame& f, TBytes bytes);
    void Handle(TMicRequestFailedFrame& f, TBytes bytes);
    void Handle(TMicInviteFailedFrame& f, TBytes bytes);
    void Handle(TPrivateMicOpenedFrame& f, TBytes bytes);
    void Handle(TVideoRequestInFrame& f, TBytes bytes);
    void Handle(TVideoAnswerInFrame& f, TBytes bytes);
    void Handle(TPrivateViewerLeaveInFrame& f, TBytes bytes);
    void Handle(TPrivateViewerDropInFrame& f, TBytes bytes);
    // Management outcomes.
    void Handle(TUserKickedFrame& f, TBytes bytes);
    void Handle(TRoomAlertFrame& f, TBytes bytes);
    void Handle(TPermissionDeniedFrame& f, TBytes bytes);
    void Handle(TChatBanChangedFrame& f, TBytes bytes);
    void Handle(TUserInfoFrame& f, TBytes bytes);
    void Handle(TUserIpFrame& f, TBytes bytes);

    // Gifts.
    void Handle(TGiftSentFrame& f, TBytes bytes);
    void Handle(TGiftBannerFrame& f, TBytes bytes);
    void Handle(TGiftResultFrame& f, TBytes bytes);
    void Handle(TGiftErrorFrame& f, TBytes bytes);
    void Handle(TGiftThanksFrame& f, TBytes bytes);
    void Handle(TLuckyGiftFrame& f, TBytes bytes);
    void Handle(TLuckyGiftBroadcastFrame& f, TBytes bytes);
    void Handle(TChequeFrame& f, TBytes bytes);
    // Balances.
    void Handle(TLoudspeakerResultFrame& f, TBytes bytes);
    void Handle(TChequeResultFrame& f, TBytes bytes);
    void Handle(TSealPutResultFrame& f, TBytes bytes);
    void Handle(TSealClearResultFrame& f, TBytes bytes);
    void Handle(TExchangeResultFrame& f, TBytes bytes);
    void Handle(TModifyProfileResultFrame& f, TBytes bytes);
    // Seals and the small events.
    void Handle(TSealAppliedFrame& f, TBytes bytes);
    void Handle(TSealClearedFrame& f, TBytes bytes);
    void Handle(TDiceRefusedFrame& f, TBytes bytes);
    void Handle(TDiceResultFrame& f, TBytes bytes);
    void Handle(TFavouriteAddedFrame& f, TBytes bytes);
    void Handle(TWindowShakeInFrame& f, TBytes bytes);

    // Shared steps.
    template <class TFrame>
    void HandleRoleChange(TFrame& f, int command);
    void HandleMicList(TBytes bytes, bool skipOwn);
    void HandleBalanceAnswer(uint32_t userId, uint32_t result, int32_t coins);
    void PlayGiftSound(uint32_t giftId);
    // Takes a departing member's gift displays and running totals away; call
    // before the member leaves the user list.
    void PurgeGifts(uint32_t userId);

    // Helpers shared by the handlers.
    IClientViewSink& View() const;
    // The user list; an error when the engine gave none.
    IUserManager& Users() const;
    void Send(std::span<const uint8_t> frame) const;
    bool IsOwn(uint32_t userId) const { return userId == FSession->UserId; }
    void Show(const std::string& html, int32_t pane, int32_t category) const;
    // A plain status text, wrapped as a system message.
    void ShowSystem(std::string_view text, int32_t pane, int32_t category) const;
    // The view's unit word of a gift, copied at once.
    std::string GiftUnit(int32_t giftId) const;
    void MoneyChanged() const;

    IUserManager** FUsers;
    TSessionRecord* FSession;
    TRoomRecord* FRoom;
    TRoomTexts* FRoomTexts;
    ITamrisk** FTransport = nullptr;
    TGiftManager* FGifts = nullptr;
    IClientViewSink** FView = nullptr;
    ISoundPlayer* FSound = nullptr;
    // Viewing requests shown with their two answer links and not answered yet.
    std::set<uint32_t> FVideoRequests;
};
