/*
 * Runs one sign-in against the login servers over the loaded transport. StartLogin fills the
 * server list and connects to its front entry, and each failed connect drops that entry and tries
 * the next one. Once connected, a version query goes out; a matching version reply triggers the
 * login request, and the login reply emits LoginAccepted or LoginFailed. A 20-second answer timer,
 * or a close while the sign-in is pending, fails the attempt, and a close after success emits
 * ConnectionLost. TLoginSink carries the transport callbacks into these methods.
 */
#include "client/hall/LoginExchange.h"

#include <QCryptographicHash>

#include "client/context/LocalFiles.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"
#include "shared/TickClock.h"
#include "transport/CountedTamriskSink.h"

// Two levels are needed so the version macros expand to their values before being turned into
// text.
#define SOLVANE_STR2(x) #x
#define SOLVANE_STR(x) SOLVANE_STR2(x)

// The transport's sink: forwards to the exchange while the exchange lives.
class TLoginSink final : public TCountedTamriskSink<TLoginExchange> {
public:
    using TCountedTamriskSink::TCountedTamriskSink;

    int32_t OnConnected(int32_t error, int32_t, ITamrisk*) override
    {
        // A null Owner() drops the callback. Every callback reports S_OK to the transport.
        if (TLoginExchange* owner = Owner()) owner->OnConnected(error);
        return S_OK;
    }
    int32_t OnReceive(uint8_t* data, int32_t len, ITamrisk*) override
    {
        if (TLoginExchange* owner = Owner()) owner->OnReceive(data, len);
        return S_OK;
    }
    int32_t OnClosed(ITamrisk*, int32_t reason) override
    {
        if (TLoginExchange* owner = Owner()) owner->OnClosed(reason);
        return S_OK;
    }

private:
    // Private, so the sink cannot live on the stack or be deleted directly. It is made with new
    // and let go through Release.
    ~TLoginSink() override = default;
};

namespace {

const QString NoServerText = QStringLiteral("无法获取到登录服务器IP，请检查网络状况！");
const QString TimedOutText = QStringLiteral("与服务器连接超时！请检查网络状况！");

// The trimmed account as a member number: a 32-bit signed decimal integer
// other than -1; otherwise none.
bool AccountNumber(const QString& account, uint32_t& number)
{
    bool ok = false;
    const qlonglong v = account.trimmed().toLongLong(&ok, 10);
    // "123" gives 123 and "-5" wraps to 4294967291. "-1", "abc" and values beyond int32 give
    // false, so the account is sent as a name.
    if (!ok || v == -1 || v < INT32_MIN || v > INT32_MAX) return false;
    number = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

TLoginExchange::TLoginExchange(QString transportFolder, QObject* parent)
    : QObject(parent), FTransport(std::move(transportFolder))
{
    // One timer covers each wait for an answer. It is restarted after connecting and after an
    // accepted version reply, and its expiry matters only while a sign-in is pending.
    FAnswerTimer.setSingleShot(true);
    FAnswerTimer.setInterval(20000);
    connect(&FAnswerTimer, &QTimer::timeout, this, [this] {
        if (FLoginPending) Fail(TimedOutText);
    });
}

TLoginExchange::~TLoginExchange()
{
    UnloadTransport();
}

bool TLoginExchange::LoadTransport()
{
    // Unloading first lets a second load start over without leaving an earlier sink registered.
    UnloadTransport();
    if (!FTransport.Load()) return false;
    FSink = new TLoginSink(this);
    // The exchange holds its own reference to the sink and gives it back in UnloadTransport.
    FSink->AddRef();
    (*FTransport.Transport())->SetSink(FSink);
    return true;
}

void TLoginExchange::UnloadTransport()
{
    if (ITamrisk* t = Transport()) {
        // The sink is cleared and the connection aborted before the library is unloaded, so no
        // callback can arrive during the unload.
        t->SetSink(nullptr);
        t->Close(TAMRISK_CLOSE_ABORT);
    }
    FTransport.Unload();
    if (FSink) {
        FSink->Detach();
        FSink->Release();
        FSink = nullptr;
    }
}

ITamrisk* TLoginExchange::Transport() const
{
    return *const_cast<TTamriskHelper&>(FTransport).Transport();
}

bool TLoginExchange::ReadServerList()
{
    FServerList.clear();
    const TLoginServerList list = ReadLoginServerFile();
    FServerPort = list.Port;
    FServerList = list.Servers;
    // The list that was read is used even when the file is reported damaged; only the return value
    // tells the caller.
    return !list.Damaged;
}

void TLoginExchange::SetServerList(std::vector<std::string> servers, uint16_t port)
{
    FServerList = std::move(servers);
    FServerPort = port;
}

void TLoginExchange::StartLogin(const QString& account, const QString& password)
{
    FLoginPending = 1;
    FSignedIn = false;
    FAccount = account;
    FPassword = password;
    // Failed servers are erased from the list, so a new attempt after all of them failed rereads
    // the file.
    if (FServerList.empty()) ReadServerList();
    if (FServerList.empty()) {
        Fail(NoServerText);
        return;
    }
    ConnectFirst();
}

void TLoginExchange::ConnectFirst()
{
    ITamrisk* t = Transport();
    if (!t) {
        Fail(TimedOutText);
        return;
    }
    t->Connect(FServerList.front().c_str(), FServerPort);
}

void TLoginExchange::OnConnected(int32_t error)
{
    if (!FLoginPending) return;
    if (error != TAMRISK_OK) {
        // Removing the failed server makes ConnectFirst try the next one. Once none remain, the
        // attempt fails with the timeout text.
        if (!FServerList.empty()) FServerList.erase(FServerList.begin());
        if (FServerList.empty()) {
            Fail(TimedOutText);
            return;
        }
        ConnectFirst();
        return;
    }
    FAnswerTimer.start();
    SendVersionQuery();
}

void TLoginExchange::OnReceive(const uint8_t* data, int32_t len)
{
    if (!data || len <= 0) return;
    const auto size = static_cast<std::size_t>(len);
    switch (static_cast<TLoginCommand>(LoginFrameCode(data, size))) {
    case TLoginCommand::VersionReply: {
        TVersionReplyFrame reply;
        if (!ReadLoginFrame(data, size, reply)) {
            WriteLog("Login: version reply of " + std::to_string(len) + " bytes is too short");
            return;
        }
        // The stored value is kept even when no sign-in is pending.
        FStoredVersionValue = reply.Stored;
        if (!FLoginPending) return;
        if (reply.RequiredVersion == OwnVersionNumber()) {
            FAnswerTimer.start();
            SendLoginRequest();
        } else {
            FAnswerTimer.stop();
            FLoginPending = 0;
            // A version mismatch ends the attempt with UpdateRequired alone; LoginFailed is not
            // emitted.
            emit UpdateRequired();
        }
        return;
    }
    case TLoginCommand::LoginReply: {
        TLoginReplyFrame reply;
        if (!ReadLoginFrame(data, size, reply)) {
            WriteLog("Login: login reply of " + std::to_string(len) + " bytes is too short");
            return;
        }
        if (!FLoginPending) return;
        FAnswerTimer.stop();
        FLoginPending = 0;
        // An empty error text is the only acceptance. Any other text is converted from GBK and
        // reported as the failure.
        if (reply.ErrorText.View().empty()) {
            FSignedIn = true;
            emit LoginAccepted(reply);
        }
        else
            emit LoginFailed(FromGbk(reply.ErrorText.View()));
        return;
    }
    default:
        return;
    }
}

void TLoginExchange::OnClosed(int32_t reason)
{
    // A server that hangs up before answering fails the sign-in at once
    // rather than leaving the window busy.
    if (FLoginPending) {
        Fail(TimedOutText);
        return;
    }
    // FSignedIn is cleared first, so one sign-in yields at most one ConnectionLost.
    if (FSignedIn) {
        FSignedIn = false;
        WriteLog("Login: the login server closed the connection (" + std::to_string(reason) + ")");
        emit ConnectionLost();
    }
}

void TLoginExchange::SendVersionQuery()
{
    uint32_t number = 0;
    if (!AccountNumber(FAccount, number)) number = 0;
    // The front entry is the connected server, because entries are only erased after a failed
    // connect.
    const uint32_t ip = FServerList.empty() ? 0 : ResolveHost(FServerList.front());
    Send(BuildVersionQuery(ip, FServerPort, number));
}

void TLoginExchange::SendLoginRequest()
{
    const QString account = FAccount.trimmed();
    const std::string password = ToGbk(FPassword);
    // The digest is the lower-case hex MD5 of the GBK password bytes.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(password), QCryptographicHash::Md5).toHex();
    uint32_t number = 0;
    const bool byNumber = AccountNumber(account, number);
    // Number accounts send an empty name. Name accounts send number 0 and a name of at most 31 GBK
    // bytes.
    const std::string name = byNumber ? std::string() : ToGbk(account).substr(0, 31);
    Send(BuildLoginRequest(byNumber ? TLoginKind::ByNumber : TLoginKind::ByName, byNumber ? number : 0, name,
                           TickCount(), digest.toStdString(), password, GetMacAddress()));
}

void TLoginExchange::Send(const std::vector<uint8_t>& frame)
{
    // Without a loaded transport the frame is dropped silently.
    if (ITamrisk* t = Transport()) t->Send(frame.data(), static_cast<int32_t>(frame.size()));
}

void TLoginExchange::Fail(const QString& text)
{
    FAnswerTimer.stop();
    FLoginPending = 0;
    emit LoginFailed(text);
}

uint32_t TLoginExchange::OwnVersionNumber()
{
    static const uint32_t version = ParseVersionNumber(
        SOLVANE_STR(SOLVANE_VERSION_MAJOR) "." SOLVANE_STR(SOLVANE_VERSION_MINOR) "." SOLVANE_STR(
            SOLVANE_VERSION_PATCH) "." SOLVANE_STR(SOLVANE_VERSION_TWEAK));
    return version;
}

uint32_t TLoginExchange::ParseVersionNumber(const std::string& text)
{
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char('.'));
    // Exactly four dot-separated unsigned decimals are required. "1.2.3" logs the text and an
    // error line, then yields 0.
    bool ok = parts.size() == 4;
    uint32_t n[4] = {};
    for (int i = 0; ok && i < 4; ++i) n[i] = parts[i].toUInt(&ok, 10);
    if (!ok) {
        WriteLog(text);
        static const std::string line = Utf8ToGbk("版本号得到错误");
        WriteLog(line);
        return 0;
    }
    return PackVersion(n[0], n[1], n[2], n[3]);
}
