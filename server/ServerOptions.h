// Command line of devserver.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>

struct TServerOptions {
    QString DataDir;
    QHostAddress Host = QHostAddress(QHostAddress::LocalHost);
    quint16 LoginPort = 7400;
    quint16 RoomPort = 10086;
    quint16 HttpPort = 7480;
    // UDP port of the media relay; unset: the room server's port number, 0: a free one.
    std::optional<quint16> MediaPort;
    QString ClientVersion;  // "a.b.c.d" the login server requires
    int HashIterations = 100000;
    int LuckyPercent = 10;  // chance of a lucky gift's win per sending
};

// nullopt with a message (usage or error) when the arguments are not usable.
std::optional<TServerOptions> ParseServerOptions(const QStringList& arguments, QString* message);
