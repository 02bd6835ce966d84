// The server's web content: the hall list document, the hall pages with their
// room links, registration and visitor accounts, the login banner, the update
// file and the small member pages (recharge, exchange, help, search, week
// stars). Independent of the HTTP transport so it can be driven directly.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TDevStore;
class TUpdateSigner;
struct TMember;
struct TRoomEntry;

struct TWebRequest {
    enum class TMethod { Get, Head, Post, Other };
    TMethod Method = TMethod::Get;
    QString Path;       // decoded path, e.g. "/hall/list"
    QByteArray Query;   // the raw query, percent-encoded, without "?"
    QByteArray Body;
};

struct TWebResponse {
    int Status = 200;
    QByteArray ContentType;
    QByteArray Body;
    std::vector<std::pair<QByteArray, QByteArray>> Headers;
};

struct TWebSiteOptions {
    QString BaseUrl = QStringLiteral("http://127.0.0.1:7480");  // absolute addresses in the hall list
    uint16_t RoomPort = 10086;
    QString ClientVersion = QStringLiteral("1.0.0.1");  // the version the login server requires
    QString DataDir;  // "update/update.exe" there replaces the built-in updater; "update/signing-key.pem" signs it
};

// Decoded name/value pairs of "a=1&b=2" (form encoding: "+" is a blank).
using TFormFields = std::vector<std::pair<QString, QString>>;
TFormFields ParseFormEncoded(const QByteArray& encoded);

class TWebSite {
public:
    using TRoomCount = std::function<int(uint32_t roomId)>;

    TWebSite(TDevStore& store, TWebSiteOptions options, TRoomCount roomCount);
    ~TWebSite();

    TWebResponse Handle(const TWebRequest& request);

    const TWebSiteOptions& Options() const { return FOptions; }
    void SetBaseUrl(const QString& baseUrl) { FOptions.BaseUrl = baseUrl; }

    static constexpr int MaxBodySize = 64 * 1024;

private:
    TWebResponse Home(const TWebRequest&);
    TWebResponse MemberCentre(const TWebRequest&);
    TWebResponse HallList(const TWebRequest&);
    TWebResponse HallRooms(const TWebRequest&);
    TWebResponse Search(const TWebRequest&);
    TWebResponse Register(const TWebRequest&);
    TWebResponse Banner(const TWebRequest&);
    TWebResponse RoomPage(const TWebRequest&);
    TWebResponse RegManager(const TWebRequest&);
    TWebResponse WeekStar(const TWebRequest&);
    TWebResponse Recharge(const TWebRequest&);
    TWebResponse Exchange(const TWebRequest&);
    TWebResponse Forgot(const TWebRequest&);
    TWebResponse Help(const TWebRequest&);
    TWebResponse UpdateFile(const TWebRequest&);
    TWebResponse Updater(const TWebRequest&);
    TWebResponse UpdaterSignature(const TWebRequest&);

    TWebResponse CreateVisitor(uint32_t promotionId);
    TWebResponse CreateRegisteredMember(const TFormFields& form, uint32_t promotionId);
    // The member named by a number or a sign-in name when the password matches.
    std::optional<TMember> CheckPassword(const QString& account, const QString& password);
    // The member of the hall page's query when its digest matches.
    std::optional<TMember> Viewer(const TFormFields& query);
    QString RoomTable(const std::vector<TRoomEntry>& rooms, const std::optional<TMember>& viewer);
    QByteArray UpdaterBytes() const;

    TDevStore& FStore;
    TWebSiteOptions FOptions;
    TRoomCount FRoomCount;
    std::unique_ptr<TUpdateSigner> FSigner;
};
