// Short answers the desks give a member.
#pragma once

#include "protocol/FrameWriter.h"
#include "protocol/ServerFrames.h"
#include "server/RoomSession.h"
#include "server/ServerTexts.h"

inline void SendPermissionDenied(const TRoomSession& member)
{
    member.Send(TFrameWriter<TPermissionDeniedFrame>().Bytes());
}

inline void SendServerText(const TRoomSession& member, TServerText text)
{
    member.Send(BuildServerText(ServerText(text)));
}

// RoomAlert with a result code (3 kick refused, 4 black-listing refused) or an alert code.
inline void SendRoomAlert(const TRoomSession& member, int32_t result, uint8_t alert)
{
    TFrameWriter<TRoomAlertFrame> w;
    w.Fields.Result = result;
    w.Fields.Alert = alert;
    member.Send(w.Bytes());
}
