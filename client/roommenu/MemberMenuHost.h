// What the member menu and the room commands ask of the room window: the
// engine of the moment, the members present, and the windows of the room that
// other parts of the program own (gift panel, chat frame, the gift, seal and
// bank windows). The room window implements it.
#pragma once

#include <cstdint>
#include <string>

class IClientEngine;
struct TUserItem;

class IMemberMenuHost {
public:
    // The engine now (a reconnection replaces it), nil without one.
    virtual IClientEngine* CurrentEngine() = 0;
    // The member as the user list holds it now, nil when gone.
    virtual const TUserItem* FindMember(uint32_t userId) = 0;
    // Names are GBK.
    virtual void ChooseGiftReceiver(uint32_t userId, const std::string& name) = 0;
    // Makes the member the chat target and puts the focus into the chat edit.
    virtual void ChooseChatTarget(uint32_t userId, const std::string& name) = 0;
    // The message-gift window for the member; its result goes to SendGift.
    virtual void OpenGiftWithMessage(uint32_t userId, const std::string& name) = 0;
    // The seal window for the member; its result goes to PutSeal.
    virtual void OpenSeal(uint32_t userId, const std::string& name) = 0;
    // The clear-seal window, modally: 1 when the member confirmed.
    virtual int OpenClearSeal(uint32_t userId, const std::string& name) = 0;
    // The gift panel's windows: the cheque window for the member (its result goes
    // to SendCheque), the group-gift window (SendGift for each member) and the
    // points exchange (ExchangePoints).
    virtual void OpenCheque(uint32_t userId, const std::string& name) = 0;
    virtual void OpenGroupGift() = 0;
    virtual void OpenExchange() = 0;

protected:
    ~IMemberMenuHost() = default;
};
