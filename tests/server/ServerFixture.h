// A devserver on free loopback ports in a temporary folder, and members that
// sign in to its rooms through test clients.
#pragma once

#include "protocol/ChatData.h"
#include "server/DevServer.h"
#include "tests/server/FrameClient.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

class TServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stops the server and starts a new one on the same folder.
    void Restart();
    quint16 RoomPort() const { return Server->RoomPort(); }
    quint16 LoginPort() const { return Server->LoginPort(); }
    TDevStore& Store() { return Server->Store(); }

    QTemporaryDir Dir;
    std::unique_ptr<TDevServer> Server;

private:
    void Start();
};

// The GBK bytes of a UTF-8 literal.
std::string Gbk(std::string_view utf8);
// The digest demo member id signs in with ("pass" + id).
std::string DemoDigest(uint32_t id);

// A member signed in to a room through its own test client.
class TTestMember {
public:
    // Connects, sends EnterRoom and waits for the reply; when it is accepted,
    // acknowledges it and waits for the room state.
    bool Enter(quint16 port, uint32_t id, uint32_t roomId, std::string_view roomPassword = {},
               std::string_view digest = {}, uint8_t hidden = 0);

    uint32_t Id() const { return Session.UserId; }

    TFrameClient Client;
    TSessionRecord Session{};  // from the entry reply, with its session token
    TRoomRecord Room{};
    TBytes Reply;               // the entry reply as received
    std::string Refusal;        // its refusal text, empty when accepted
};
