// A room engine from libPellwort in the test process, driven as a room window
// drives it, reporting to a view sink the test reads.
#pragma once

#include "client/context/ClientEngineHelper.h"
#include "engine/ClientEngineInf.h"
#include "protocol/FrameReader.h"

#include <QtGlobal>

#include <string>
#include <string_view>

template <class TSink>
class TEngineMemberT {
public:
    TEngineMemberT() = default;
    ~TEngineMemberT()
    {
        if (IClientEngine* engine = *FHelper.Engine())
            engine->LeaveRoom();
        FHelper.CloseInstance();
    }
    TEngineMemberT(const TEngineMemberT&) = delete;
    TEngineMemberT& operator=(const TEngineMemberT&) = delete;

    // Loads the library, creates the engine and hands it the sink; false when that failed.
    bool Create()
    {
        if (!FHelper.CreateInstance())
            return false;
        Engine().SetViewSink(&SinkVariable);
        return true;
    }
    // Signs in to a room of the server on the loopback address.
    void Enter(quint16 port, uint32_t roomId, uint32_t userId, const std::string& digest,
               const std::string& roomPassword = {})
    {
        Engine().ClearServerAddresses();
        Engine().AddServerAddress(MakeIp4(127, 0, 0, 1));
        Engine().EnterRoom(roomId, userId, roomPassword.c_str(), digest.c_str(), port, 0);
    }
    IClientEngine& Engine() { return **FHelper.Engine(); }
    // Replaces the engine by a new one, as the room window does before it reconnects.
    bool Recreate()
    {
        FHelper.CloseInstance();
        return Create();
    }

    TSink Sink;
    IClientViewSink* SinkVariable = &Sink;

private:
    TClientEngineHelper FHelper;
};
