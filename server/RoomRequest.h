// Checks that a request names the session it arrived on: the own user id and,
// where the frame carries it, the session token from the entry reply.
#pragma once

#include "protocol/ChatFrames.h"
#include "server/RoomSession.h"

#include <type_traits>

template <class T>
bool RequestFromSession(const T& f, const TRoomSession& s)
{
    if constexpr (requires { f.Head; }) {
        if (f.Head.UserId != s.UserId)
            return false;
        if constexpr (requires { f.Head.SessionToken; }) {
            const uint32_t token = f.Head.SessionToken;
            // The one request sent without the token.
            const bool mayOmit = std::is_same_v<T, TAddAdminFrame> && token == 0;
            if (token != s.SessionToken && !mayOmit)
                return false;
        }
    } else {
        if (f.UserId != s.UserId)
            return false;
    }
    if constexpr (requires { f.SessionToken; }) {
        if (f.SessionToken != s.SessionToken)
            return false;
    }
    return true;
}
