// Fixtures of the client shell tests: the application object, a temporary
// program folder, dialogs answered by the test, a login server speaking the
// login frames and a small web server.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/web/SecureScheme.h"
#include "client/gui/Dialogs.h"
#include "client/hall/LoginExchange.h"
#include "client/context/PasswordVault.h"
#include "client/app/ShellApplication.h"
#include "client/context/WebPages.h"
#include "shared/AES.h"
#include "protocol/LoginFrames.h"
#include "tests/shared/TempProgramFolder.h"
#include "transport/FrameCodec.h"

// The application object for the whole test program, destroyed before
// static destruction. The per-user store and the runtime folder point into a
// temporary folder so tests never touch the developer's own settings.
class TShellTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", QDir(FHome.path()).filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", QDir(FHome.path()).filePath(QStringLiteral("run")).toLocal8Bit());
        QDir().mkpath(FHome.path() + QStringLiteral("/run"));
        QFile::setPermissions(FHome.path() + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Tests may run as root, where the browser's sandbox cannot start.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (!qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("--disable-gpu")))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        RegisterWebSchemes();
        RegisterSecureWebScheme();
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        FApp = std::make_unique<TShellApplication>(FArgc, FArgv);
        BinFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    }
    void TearDown() override { FApp.reset(); }

    static inline QString BinFolder;

private:
    QTemporaryDir FHome;
    int FArgc = 1;
    char FName[12] = "client_test";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<TShellApplication> FApp;
};

inline ::testing::Environment* const ShellEnvironment =
    ::testing::AddGlobalTestEnvironment(new TShellTestEnvironment);

// The folder of the test program (libTamrisk, libPellwort, Quenry.rcc).
inline QString BinFolder()
{
    return TShellTestEnvironment::BinFolder;
}

// Waits while the event loop runs; false when the condition never held.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 15000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

// ---------------------------------------------------------------- dialogs

struct TShownBox {
    QString Text;
    QString Caption;
    TBoxIcon Icon;
    TBoxButtons Buttons;
    QWidget* Parent = nullptr;
};

class TScriptedDialogs : public TDialogs {
public:
    std::vector<TShownBox> Boxes;
    std::deque<int> Answers;  // for Yes/No boxes; No when empty
    std::deque<std::pair<bool, QString>> Inputs;  // answers of input boxes; cancelled when empty
    std::vector<QString> InputCaptions;
    std::vector<bool> InputSecret;
    std::vector<QString> Modals;  // object names (or titles) of modal windows
    std::function<int(QDialog*)> OnModal;  // answers modal windows; 0 when unset

    int MessageBox(QWidget* parent, const QString& text, const QString& caption, TBoxIcon icon,
                   TBoxButtons buttons, bool) override
    {
        Boxes.push_back({text, caption, icon, buttons, parent});
        if (buttons == TBoxButtons::Ok) return BoxOk;
        if (Answers.empty()) return BoxNo;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    bool InputQuery(QWidget*, const QString& caption, const QString&, QString& value, bool secret) override
    {
        InputCaptions.push_back(caption);
        InputSecret.push_back(secret);
        if (Inputs.empty()) return false;
        auto [ok, text] = Inputs.front();
        Inputs.pop_front();
        if (ok) value = text;
        return ok;
    }
    int ExecModal(QDialog* dialog) override
    {
        Modals.push_back(dialog->objectName().isEmpty() ? dialog->windowTitle() : dialog->objectName());
        return OnModal ? OnModal(dialog) : 0;
    }
    bool Shown(const QString& text) const
    {
        for (const auto& b : Boxes)
            if (b.Text == text) return true;
        return false;
    }
};

// Remembers passwords in memory, as a keychain would.
class TMemoryVault : public IPasswordVault {
public:
    std::map<QString, std::string> Stored;
    bool Store(const QString& account, const std::string& password) override
    {
        Stored[account] = password;
        return true;
    }
    std::optional<std::string> Load(const QString& account) override
    {
        auto it = Stored.find(account);
        if (it == Stored.end()) return std::nullopt;
        return it->second;
    }
    void Remove(const QString& account) override { Stored.erase(account); }
};

// ---------------------------------------------------------------- login server

// A login server on 127.0.0.1 speaking the login frames over the transport's
// framing. By default it answers a version query with the program's own
// version and a login request with Reply (or Refusal when set).
class TLoginPeer : public QObject {
public:
    std::vector<std::vector<uint8_t>> Received;
    uint32_t RequiredVersion = TLoginExchange::OwnVersionNumber();
    std::string Refusal;  // GBK; non-empty: the login is refused with it
    TLoginReplyFrame Reply = NewLoginFrame<TLoginReplyFrame>();
    bool Silent = false;      // accept connections, never answer
    bool HangUp = false;      // close each connection on its first frame
    int Connections = 0;

    explicit TLoginPeer(uint16_t port = 0)
    {
        FServer.listen(QHostAddress::LocalHost, port);
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = FServer.nextPendingConnection()) {
                ++Connections;
                auto codec = std::make_shared<TFrameCodec>();
                connect(s, &QTcpSocket::readyRead, this, [this, s, codec] {
                    const QByteArray bytes = s->readAll();
                    codec->Feed({reinterpret_cast<const uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size())});
                    std::vector<uint8_t> frame;
                    while (codec->Next(frame) == TFrameCodec::TStatus::Frame) Answer(s, frame);
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    uint16_t Port() const { return FServer.serverPort(); }
    void Close() { FServer.close(); }

    template <class T>
    bool Last(T& out) const
    {
        for (auto it = Received.rbegin(); it != Received.rend(); ++it)
            if (ReadLoginFrame(it->data(), it->size(), out)) return true;
        return false;
    }

private:
    void Send(QTcpSocket* s, const std::vector<uint8_t>& frame)
    {
        const auto bytes = TFrameCodec::Encode(frame);
        s->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    void Answer(QTcpSocket* s, const std::vector<uint8_t>& frame)
    {
        Received.push_back(frame);
        if (HangUp) {
            s->disconnectFromHost();
            return;
        }
        if (Silent) return;
        switch (static_cast<TLoginCommand>(LoginFrameCode(frame.data(), frame.size()))) {
        case TLoginCommand::VersionQuery: Send(s, BuildVersionReply(7, RequiredVersion)); break;
        case TLoginCommand::LoginRequest:
            Send(s, Refusal.empty() ? LoginFrameBytes(Reply) : BuildLoginRefusal(Refusal));
            break;
        default: break;
        }
    }

    QTcpServer FServer;
};

// ---------------------------------------------------------------- web pages

// Serves fixed bodies by path (the query is ignored) on 127.0.0.1.
class TPageServer : public QObject {
public:
    struct TPage {
        int Status = 200;
        QByteArray Type = "text/html; charset=utf-8";
        QByteArray Body;
    };
    QMap<QByteArray, TPage> Pages;
    QList<QByteArray> Requests;  // request targets, query included

    TPageServer()
    {
        FServer.listen(QHostAddress::LocalHost, 0);
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = FServer.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    uint16_t Port() const { return FServer.serverPort(); }
    QString Url(const QString& path = QString()) const
    {
        return QStringLiteral("http://127.0.0.1:%1/").arg(Port()) + path;
    }
    int Count(const QByteArray& path) const
    {
        int n = 0;
        for (const auto& r : Requests)
            if (r.split('?').first() == path) ++n;
        return n;
    }

private:
    void Serve(QTcpSocket* s)
    {
        QByteArray& buffer = FBuffers[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        const QByteArray target = buffer.split(' ').value(1);
        FBuffers.remove(s);
        Requests << target;
        const QByteArray path = target.split('?').first();
        const TPage page = Pages.value(path, TPage{404, "text/plain", "not found"});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(page.Status) + " X\r\nContent-Type: " + page.Type +
                          "\r\nContent-Length: " + QByteArray::number(page.Body.size()) +
                          "\r\nConnection: close\r\n\r\n";
        s->write(head + page.Body);
        s->disconnectFromHost();
    }

    QTcpServer FServer;
    QMap<QTcpSocket*, QByteArray> FBuffers;
};

// Points the service's addresses (the prefix of every page) at a test server.
inline void PointServiceAt(TTempProgramFolder& folder, const QString& base)
{
    const std::string key = "test-key";
    folder.Write(QStringLiteral("Protected.ini"), "[Protected]\r\nKey=" + key + "\r\nValue0=" +
                                                      EncipherText(base.toStdString(), key, 2) + "\r\nValue1=" +
                                                      EncipherText(base.toStdString(), key, 2) + "\r\n");
}

// A login server list file naming these servers on one port.
inline void WriteServerList(TTempProgramFolder& folder, const std::vector<std::string>& servers, uint16_t port)
{
    std::string text = "[server]\r\nServerCount=" + std::to_string(servers.size()) +
                       "\r\nServerPort=" + std::to_string(port) + "\r\n";
    for (std::size_t i = 0; i < servers.size(); ++i)
        text += "Server" + std::to_string(i + 1) + "=" + servers[i] + "\r\n";
    folder.Write(QStringLiteral("Dat/vio.gif"), text);
}
