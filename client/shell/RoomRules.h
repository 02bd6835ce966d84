// The room window's small rules that need no window: word filtering, which
// chat lines the member's masks drop, where the window goes on the screen,
// the shake's steps, and the captions made from the room and the member.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Every word, in list order, replaced by "***" wherever it occurs
// (case-sensitive, byte for byte).
std::string FilterWords(std::string_view html, const std::vector<std::string>& words);

// True when the member's masks drop a ShowMessage line: other members' public
// lines (category 1), entrances (3) and gift displays (4) in the public pane;
// lines to the member (2) in the private pane. masked(kind) reads mask 0 to 3.
bool ChatLineMasked(int32_t publicPane, int32_t category, const std::function<bool(int)>& masked);

// Where a window of the given size goes: centred in the work area on a screen
// wider than 1024 pixels (shifted up or left by half of any overflow), else
// filling the work area.
QRect PlaceWindowRect(const QRect& workArea, int screenWidth, const QSize& windowSize);

// The room owner's settings button is for these roles.
bool ShowsOwnerButton(int role);

// Window caption and room name label after entering.
QString RoomCaption(uint32_t roomId, const QString& nickName);
QString RoomNameLabel(uint32_t roomId, const QString& roomName);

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
