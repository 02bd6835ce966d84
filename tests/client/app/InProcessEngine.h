// Room windows against a real devserver with engines of the test's own
// process (not from libPellwort), so that they read this process's tick clock.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>

#include <memory>
#include <string>
#include <utility>

#include "client/room/RoomEngineLoader.h"
#include "engine/ClientEngine.h"
#include "engine/TransportLoader.h"
#include "tests/client/app/ShellTestSupport.h"

// 127.0.0.1 as its bytes lie in memory.
inline constexpr uint32_t LoopbackIp4 = 0x0100007F;

// An engine of this process on the program folder's transport library.
class TInProcessEngineLoader final : public IRoomEngineLoader {
public:
    ~TInProcessEngineLoader() override { CloseInstance(); }
    int CreateInstance() override
    {
        CloseInstance();
        FEngine = TClientEngine::Create(std::make_unique<TTamriskLoader>(BinFolder()));
        return FEngine ? 1 : 0;
    }
    bool CloseInstance() override
    {
        if (IClientEngine* engine = std::exchange(FEngine, nullptr)) {
            engine->Shutdown();
            engine->Release();
        }
        return true;
    }
    IClientEngine** Engine() override { return &FEngine; }

private:
    IClientEngine* FEngine = nullptr;
};

// The digest a demo member signs in with ("pass" + number).
inline std::string DemoDigest(uint32_t id)
{
    return QCryptographicHash::hash(QByteArray("pass") + QByteArray::number(id), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}
