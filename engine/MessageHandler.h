// Turns every frame the room server sends into changes of the engine's records
// and user list and into calls of the room window's view sink. The engine
// hands each received frame to HandleFrame; the handler checks it against the
// command list before anything reads it, picks the handler by command code and
// keeps an error inside a handler from reaching the transport.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/ChatData.h"
#include "engine/ChatFrames.h"
#include "engine/ClientViewSinkInf.h"
#include "engine/TamriskInf.h"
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

private:
    using TBytes = std::span<uint8_t>;

    void Dispatch(uint32_t code, TBytes bytes);

    // Room entry and keep-alive.
    void Handle(TEnterRoomReplyFrame& f, TBytes bytes);
    void Handle(TKeepAliveAckFrame& f, TBytes bytes);

    // Helpers shared by the handlers.
    IClientViewSink& View() const;
    void Send(std::span<const uint8_t> frame) const;

    IUserManager** FUsers;
    TSessionRecord* FSession;
    TRoomRecord* FRoom;
    TRoomTexts* FRoomTexts;
    ITamrisk** FTransport = nullptr;
    TGiftManager* FGifts = nullptr;
    IClientViewSink** FView = nullptr;
    ISoundPlayer* FSound = nullptr;
};
