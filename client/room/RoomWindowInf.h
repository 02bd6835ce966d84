// What the hall needs of a room window. The room window implements it; the
// hall creates one through a factory for every room it opens.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;
class TGiftStatistic;
class TgQuenry;

class IRoomWindow {
public:
    virtual ~IRoomWindow() = default;
    // The top-level window (the hall watches it being destroyed).
    virtual QWidget* Window() = 0;
    virtual uint32_t RoomId() const = 0;
    virtual void AddRoomServer(uint32_t ip, uint16_t line) = 0;
    virtual void SetReconnectInterval(int milliseconds) = 0;
    // Called when the window closes (the hall shows the gift summary then).
    virtual void SetOnClosed(std::function<void(IRoomWindow*)> onClosed) = 0;
    virtual void Enter(uint32_t roomId, uint32_t userId, bool hidden, uint16_t port, const std::string& passwordDigest,
                       const std::string& roomPassword) = 0;
    // The gifts sent and received in the room (the hall's summary when it closes); nil when
    // the window keeps none.
    virtual const TGiftStatistic* GiftStatistics() const { return nullptr; }
    // The member's password digest changed (the server accepted a new password):
    // the next sign-in uses it.
    virtual void SetPasswordDigest(const std::string& /*digest*/) {}
};

// What a room window may ask of the hall while it is being created.
class IRoomHost {
public:
    virtual ~IRoomHost() = default;
    // Progress texts of the room-creation hint.
    virtual void SetHintText(const QString& text) = 0;
    // The room is up (or gave up): the hint hides and the hall is usable again.
    virtual void HideHint() = 0;
    // The server accepted the member's new password digest: the whole program
    // (hall pages, bank, every room's next sign-in) uses it from now on.
    virtual void PasswordDigestChanged(const std::string& /*digest*/) {}
};

// Makes a room window owned by the hall; throws (or returns nullptr) when it
// cannot be created.
using TRoomWindowFactory = std::function<IRoomWindow*(QWidget* hall, TgQuenry& quenry, IRoomHost& host)>;
