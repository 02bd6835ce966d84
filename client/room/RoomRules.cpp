/*
 * Helpers for the room window that need no widget: they place the window, decide which roles get
 * the owner button, build the caption texts and work out the reconnect delay. They also hold the
 * shake's state, which Start arms with the saved rectangle and start time. After that, each timer
 * tick calls Step, which moves the window until the step or time budget runs out, then hands back
 * the saved top-left corner once and goes idle.
 */
#include "client/room/RoomRules.h"

#include <algorithm>

QRect PlaceWindowRect(const QRect& workArea, int screenWidth, const QSize& windowSize)
{
    if (screenWidth > 1024) {
        // C++ division truncates toward zero, as the placement wants.
        const int top = workArea.top() + (workArea.height() - windowSize.height()) / 2;
        const int left = workArea.left() + (workArea.width() - windowSize.width()) / 2;
        return {QPoint(left, top), windowSize};
    }
    return workArea;
}

bool ShowsOwnerButton(int role)
{
    return role == 49 || role == 50 || role == 235 || role == 255;
}

QString RoomCaption(uint32_t roomId, const QString& nickName)
{
    return QString::number(roomId) + QStringLiteral("房间(") + nickName + QLatin1Char(')');
}

QString RoomNameLabel(uint32_t roomId, const QString& roomName)
{
    return QLatin1Char('(') + QString::number(roomId) + QLatin1Char(')') + roomName;
}

void TWindowShake::Start(const QRect& saved, uint32_t now)
{
    FSaved = saved;
    FCounter = 0;
    FStart = now;
    FRunning = true;
}

QPoint TWindowShake::Offset(int counter)
{
    switch (counter % 4) {
    case 0: return {3, 0};
    case 1: return {0, -3};
    case 2: return {-3, 0};
    default: return {0, 3};
    }
}

QPoint TWindowShake::Step(const QPoint& current, uint32_t now)
{
    if (!FRunning) return current;
    // now - FStart is unsigned, so the elapsed time stays right across a tick-count wrap. Counters
    // 0 to 16 each move the window, so there are 17 moves before the restore.
    if (FCounter <= LastStep && now - FStart <= Duration) {
        return current + Offset(FCounter++);
    }
    FRunning = false;
    return FSaved.topLeft();
}

int ReconnectDelay(int attempt, int interval)
{
    constexpr int First = 500;
    int delay = First;
    // Example: interval 3000 with attempt 2 goes 500, 1000, 2000 and gives 2000. Attempt 5 stops
    // doubling at 4000 and is capped to 3000. An interval of 0 or less skips the loop, and max
    // then gives 1.
    for (int i = 0; i < attempt && delay < interval; ++i) delay *= 2;
    return std::max(1, std::min(delay, interval));
}
