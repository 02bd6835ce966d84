/*
 * Stateless helpers the hall applies to room links, room limits, hidden entry, room server order
 * and category addresses.
 */
#include "client/hall/HallRules.h"

#include <QRegularExpression>

#include "shared/APIUtils.h"

bool ParseRoomLink(const QString& address, TRoomLink& link)
{
    const int colon = address.indexOf(QLatin1Char(':'));
    if (colon < 0 || address.left(colon) != QLatin1String("room")) return false;
    static const QRegularExpression separators(QStringLiteral("[, ]+"));
    const QStringList fields = address.mid(colon + 1).split(separators, Qt::SkipEmptyParts);
    if (fields.size() < 4) return false;
    TRoomLink parsed;
    bool ok = false;
    // The link is still accepted when the id or port does not parse. "room:abc,x,99999,1" gives id
    // 0, port 10086 and a password flag. Field 1 is never read.
    parsed.RoomId = fields[0].toInt(&ok, 10);
    if (!ok) parsed.RoomId = 0;
    const int port = fields[2].toInt(&ok, 10);
    parsed.Port = ok && port >= 0 && port <= 65535 ? static_cast<uint16_t>(port) : 10086;
    parsed.HasPassword = fields[3] == QLatin1String("1");
    if (fields.size() >= 5) {
        parsed.HiddenGiven = true;
        parsed.Hidden = fields[4] == QLatin1String("1");
    }
    link = parsed;
    return true;
}

bool RoomLimitAllows(int openRooms, int vipLevel, int role)
{
    // Only the low byte of the role is compared here, and the listed roles have no room limit.
    switch (role & 0xFF) {
    case 60: case 70: case 80: case 100: case 200: case 235: case 255: return true;
    default: break;
    }
    const int v = vipLevel;
    // Each VIP level maps to a cap. With 2 rooms open, level 1010 is refused because 2 < 2 fails,
    // while level 1030 is allowed because 2 < 3. Levels not listed allow one room.
    if (v == 1010 || v == 1020 || v == 2010 || v == 2011 || v == 2012) return openRooms < 2;
    if (v == 1030 || v == 1040 || (v >= 2013 && v <= 2023)) return openRooms < 3;
    if ((v >= 1050 && v <= 1080) || v == 2025 || v == 2030) return true;
    return openRooms < 1;
}

bool MayEnterHidden(int role, int vipLevel)
{
    return role == 70 || role == 80 || role == 235 || role == 255 || (role == 10 && vipLevel >= 1050);
}

std::vector<TRoomServer> OrderRoomServers(const TLoginReplyFrame& reply, uint16_t userLine)
{
    std::vector<TRoomServer> servers;
    for (const auto& field : reply.RoomServers) {
        const QString entry = QString::fromLatin1(field.View().data(), static_cast<int>(field.View().size())).trimmed();
        if (entry.isEmpty()) continue;
        const int comma = entry.indexOf(QLatin1Char(','));
        const QString host = (comma < 0 ? entry : entry.left(comma)).trimmed();
        // A missing or unparsable line reads as 0.
        const int line = comma < 0 ? 0 : entry.mid(comma + 1).trimmed().toInt();
        const uint32_t ip = ResolveHost(host.toStdString());
        // Entries whose host does not resolve are dropped.
        if (ip == 0) continue;
        const TRoomServer server{ip, static_cast<uint16_t>(line)};
        if (server.Line == userLine)
            servers.insert(servers.begin(), server);
        else
            servers.push_back(server);
    }
    return servers;
}

QString CategoryAddress(const QString& url, uint32_t memberNumber, const std::string& digest)
{
    // A url that already has a query gets the member fields after "&", otherwise after "?".
    const QString joint = url.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
    return url + joint + QStringLiteral("UserID=%1&UserPass=%2")
                             .arg(QString::number(memberNumber), QString::fromStdString(digest));
}
