// The room window's small rules that need no window: where the window goes on
// the screen, the shake's steps, and the captions made from the room and the
// member.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

// Where a window of the given size goes: centred in the work area on a screen
// wider than 1024 pixels (shifted up or left by half of any overflow), else
// filling the work area.
QRect PlaceWindowRect(const QRect& workArea, int screenWidth, const QSize& windowSize);

// The room owner's settings button is for these roles.
bool ShowsOwnerButton(int role);

// Window caption and room name label after entering.
QString RoomCaption(uint32_t roomId, const QString& nickName);
QString RoomNameLabel(uint32_t roomId, const QString& roomName);

// The wait before reconnection attempt `attempt` (0 first) after a lost
// connection: half a second, then doubling up to `interval`, the room's own
// reconnection interval.
int ReconnectDelay(int attempt, int interval);

// The shake: at most 17 steps of 3 pixels (right, up, left, down, ...), 40 ms
// apart, for at most 2000 ms; the window then returns to where it was.
class TWindowShake {
public:
    static constexpr int Interval = 40;
    static constexpr int LastStep = 16;
    static constexpr uint32_t Duration = 2000;

    void Start(const QRect& saved, uint32_t now);
    bool Running() const { return FRunning; }
    const QRect& Saved() const { return FSaved; }
    int Counter() const { return FCounter; }

    // One timer tick with the window at `current`: the position to move to.
    // After the last step the shake stops and answers the saved position.
    QPoint Step(const QPoint& current, uint32_t now);

    // The move of step n.
    static QPoint Offset(int counter);

private:
    QRect FSaved;
    int FCounter = 0;
    uint32_t FStart = 0;
    bool FRunning = false;
};
