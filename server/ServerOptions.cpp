/*
 * Parses the devserver command line into a TServerOptions, or fails with a message for the caller
 * to print. QCommandLineParser supplies the defaults, and each value is then checked in turn. The
 * first bad value stops parsing and returns nullopt with the message filled in. The help request
 * also returns nullopt, with the help text as the message. message must be non-null, because every
 * early return writes through it.
 */
#include "server/ServerOptions.h"

#include <QCommandLineParser>

namespace {

// Accepts only an unsigned number up to 65535, so "70000", "-1" and "abc" give nullopt and "0"
// gives port 0.
std::optional<quint16> Port(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return std::nullopt;
    return static_cast<quint16>(value);
}

// The default required version is the build's own four SOLVANE_VERSION_ parts joined by dots.
QString DefaultClientVersion()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(SOLVANE_VERSION_MAJOR)
        .arg(SOLVANE_VERSION_MINOR)
        .arg(SOLVANE_VERSION_PATCH)
        .arg(SOLVANE_VERSION_TWEAK);
}

bool IsVersion(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        if (part.toUInt(&ok) > 255 || !ok)
            return false;
    }
    return true;
}

}  // namespace

std::optional<TServerOptions> ParseServerOptions(const QStringList& arguments, QString* message)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reference login, room, bank and web server of Solvane."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Folder of the database (created when missing)."),
                                  QStringLiteral("dir"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption login(QStringLiteral("login-port"), QStringLiteral("Login server port (default 7400)."),
                                   QStringLiteral("port"), QStringLiteral("7400"));
    const QCommandLineOption room(QStringLiteral("room-port"), QStringLiteral("Room server port (default 10086)."),
                                  QStringLiteral("port"), QStringLiteral("10086"));
    const QCommandLineOption http(QStringLiteral("http-port"),
                                  QStringLiteral("Web server port (default 7480; 0 takes a free one)."),
                                  QStringLiteral("port"), QStringLiteral("7480"));
    const QCommandLineOption media(QStringLiteral("media-port"),
                                   QStringLiteral("Media relay UDP port (default: the room server's port; 0 takes a free one)."),
                                   QStringLiteral("port"));
    const QCommandLineOption version(QStringLiteral("client-version"),
                                     QStringLiteral("Client version the login server requires (a.b.c.d)."),
                                     QStringLiteral("version"), DefaultClientVersion());
    const QCommandLineOption iterations(QStringLiteral("hash-iterations"),
                                        QStringLiteral("PBKDF2 rounds for new password hashes (default 100000)."),
                                        QStringLiteral("count"), QStringLiteral("100000"));
    const QCommandLineOption lucky(QStringLiteral("lucky-percent"),
                                   QStringLiteral("Chance in percent that a lucky gift wins (default 10)."),
                                   QStringLiteral("percent"), QStringLiteral("10"));
    parser.addOptions({data, host, login, room, http, media, version, iterations, lucky});

    // A parse error puts the help text after the error, so the user sees the usage along with the
    // cause.
    if (!parser.parse(arguments)) {
        *message = parser.errorText() + QLatin1Char('\n') + parser.helpText();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        *message = parser.helpText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument: %1\n").arg(parser.positionalArguments().first()) + parser.helpText();
        return std::nullopt;
    }
    TServerOptions o;
    o.DataDir = parser.value(data);
    // --data has no default, so a missing or empty value is refused here rather than later.
    if (o.DataDir.isEmpty()) {
        *message = QStringLiteral("--data is required\n") + parser.helpText();
        return std::nullopt;
    }
    // setAddress takes only a literal IPv4 or IPv6 address, so a host name is refused.
    if (!o.Host.setAddress(parser.value(host))) {
        *message = QStringLiteral("not an address: %1").arg(parser.value(host));
        return std::nullopt;
    }
    // Each entry pairs an option with a reference to its field, so one loop checks all three
    // ports. The error message names the option by its first name.
    struct {
        const QCommandLineOption& Option;
        quint16& Target;
    } ports[] = {{login, o.LoginPort}, {room, o.RoomPort}, {http, o.HttpPort}};
    for (auto& p : ports) {
        std::optional<quint16> value = Port(parser.value(p.Option));
        if (!value) {
            *message = QStringLiteral("not a port: --%1 %2").arg(p.Option.names().first(), parser.value(p.Option));
            return std::nullopt;
        }
        p.Target = *value;
    }
    // When --media-port is absent, MediaPort stays unset, which the options header treats as the
    // room server's port.
    if (parser.isSet(media)) {
        o.MediaPort = Port(parser.value(media));
        if (!o.MediaPort) {
            *message = QStringLiteral("not a port: --media-port %1").arg(parser.value(media));
            return std::nullopt;
        }
    }
    o.ClientVersion = parser.value(version);
    if (!IsVersion(o.ClientVersion)) {
        *message = QStringLiteral("not a version a.b.c.d: %1").arg(o.ClientVersion);
        return std::nullopt;
    }
    bool ok = false;
    o.HashIterations = parser.value(iterations).toInt(&ok);
    if (!ok || o.HashIterations < 1) {
        *message = QStringLiteral("not a positive count: --hash-iterations %1").arg(parser.value(iterations));
        return std::nullopt;
    }
    // ok is reused; toInt sets it again on every call.
    o.LuckyPercent = parser.value(lucky).toInt(&ok);
    if (!ok || o.LuckyPercent < 0 || o.LuckyPercent > 100) {
        *message = QStringLiteral("not a percentage: --lucky-percent %1").arg(parser.value(lucky));
        return std::nullopt;
    }
    return o;
}
