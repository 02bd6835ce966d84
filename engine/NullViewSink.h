// A view sink that drops every report and answers every question "no". The engine uses it
// while the room window has no sink (before SetViewSink, or after the window cleared its
// variable); other sinks derive from it and override only the calls they care about.
// Not counted: whoever makes one owns it.
#pragma once

#include <cstdint>

#include "engine/ClientViewSinkInf.h"

class TNullViewSink : public IClientViewSink {
public:
    int32_t QueryInterface(const GUID&, void** out) override
    {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    void ShowMessage(const char*, int32_t, int32_t) override {}
    void OnRoomEntered(const char*, const char*, uint32_t, int32_t, int32_t, int16_t, int16_t) override {}
    void OnMoneyChanged(int32_t, int32_t) override {}
    void ShowFatalError(const char*) override {}
    void ShowRollingTip(const char*) override {}
    void ShowRoomNote(const char*) override {}
    void ShowHorn(const char*) override {}
    void OnUserEntered(uint32_t, const char*, uint16_t, uint16_t, uint16_t, uint16_t, int16_t, uint8_t, uint8_t,
                       uint8_t, int32_t) override {}
    void OnUserLeft(uint32_t) override {}
    void OnUserMicChanged(uint32_t, const char*, int32_t, int32_t, int32_t) override {}
    void OnUserRoleChanged(uint32_t, int32_t) override {}
    void OnUserProfileChanged(uint32_t, const char*, uint16_t) override {}
    void ShowUserInfo(uint32_t, int32_t, int32_t, uint32_t) override {}
    void OnRoomNameChanged(uint32_t, const char*) override {}
    void OnMicOpened(uint8_t, uint32_t, const char*, uint16_t, uint16_t, int16_t, int16_t, uint32_t, uint32_t,
                     uint16_t) override {}
    void OnMicClosed(int32_t, int32_t) override {}
    void OnPrivateMicDropped(uint32_t, const char*) override {}
    void OnConnectionLost(const char*, int32_t) override {}
    void OnPrivateChat(uint32_t, const char*, int32_t) override {}
    void ShowColorWord(const char*, const char*, const char*, uint32_t, uint32_t, int32_t, int32_t, int32_t,
                       int32_t, int32_t, int32_t) override {}
    void OnUserChatBan(uint32_t, int32_t, uint8_t) override {}
    void OnGiftStatistic(uint32_t, uint32_t, const char*, const char*, int32_t, int16_t, int32_t, const char*,
                         int32_t, int32_t) override {}
    void OnPrivateViewer(uint32_t, const char*, uint16_t, uint16_t, int32_t) override {}
    void OnUserSealChanged(uint32_t, int32_t) override {}
    void StartShake() override {}
    bool IsShakeGift(int32_t) override { return false; }
    const char* GetGiftUnit(int32_t) override { return ""; }
    void RefreshUserList() override {}
    bool IsMasked(int32_t) override { return false; }
};
