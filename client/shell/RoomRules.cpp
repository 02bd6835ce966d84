/*
 * Window-free helpers for the room: word masking of chat HTML, mapping message categories to mask
 * flags, window placement, caption text, and a tick-driven shake that steps through offsets and
 * then restores the saved position.
 */
#include "client/shell/RoomRules.h"

std::string FilterWords(std::string_view html, const std::vector<std::string>& words)
{
    std::string text(html);
    for (const std::string& word : words) {
        // An empty word would match at every position without advancing, so the loop would never
        // end.
        if (word.empty()) continue;
        std::string out;
        out.reserve(text.size());
        std::size_t from = 0;
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, from)) {
            out.append(text, from, at - from);
            out += "***";
            from = at + word.size();
        }
        out.append(text, from, std::string::npos);
        // Each word runs over the previous word's output, so words {"ab", "b"} turn "abb" into
        // "***b" and then "******".
        text = std::move(out);
    }
    return text;
}

bool ChatLineMasked(int32_t publicPane, int32_t category, const std::function<bool(int)>& masked)
{
    if (publicPane == 1) {
        switch (category) {
        case 1: return masked(0);
        case 3: return masked(2);
        case 4: return masked(3);
        default: return false;
        }
    }
    // Any publicPane other than 1 counts as the private pane, where only category 2 can be masked.
    return category == 2 && masked(1);
}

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
    // For room 8801 and nickname "abc" the caption reads "8801房间(abc)".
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
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps. Counters 0
    // to 16 give 17 moves, each cancelled by the next three except the last.
    if (FCounter <= LastStep && now - FStart <= Duration) {
        return current + Offset(FCounter++);
    }
    FRunning = false;
    // The final tick answers the saved corner, which removes any offset still left from an
    // unfinished cycle.
    return FSaved.topLeft();
}
