/*
 * Tests system queries: choosing a MAC address from a list of adapter addresses, the live adapter
 * list, resolving host names to IPv4 addresses, finding video capture devices, and the NetType
 * value in the user's settings store. SelectMacAddress gets hand-made lists, so its rules are
 * checked without real adapters. The NetType fixture points XDG_CONFIG_HOME at a temporary folder,
 * so the store starts empty and the user's own settings are left alone.
 */
#include "shared/APIUtils.h"
#include "shared/IniFile.h"
#include "shared/UserRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>

#include <gtest/gtest.h>

namespace {

using TAdapters = std::vector<std::vector<uint8_t>>;

TEST(MacAddress, FirstAdapterThatIsNotVirtualOrEmpty)
{
    const std::vector<uint8_t> vmware = {0x00, 0x50, 0x56, 0xC0, 0x00, 0x01};
    const std::vector<uint8_t> wan = {0x00, 0x53, 0x45, 0x00, 0x00, 0x00};
    const std::vector<uint8_t> zero = {0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> real = {0x3C, 0x97, 0x0E, 0xAB, 0xCD, 0xEF};
    const std::vector<uint8_t> second = {0x02, 0x42, 0xAC, 0x11, 0x00, 0x02};
    // The excluded sequences count wherever they appear in the text.
    const std::vector<uint8_t> inside = {0x02, 0x00, 0x50, 0x56, 0x01, 0x02};
    // Addresses shorter than six bytes, and empty ones, are passed over.
    const std::vector<uint8_t> shortOne = {0x01, 0x02};

    // The result is the first acceptable address in lower-case hex pairs joined by '-'. Zero,
    // vmware and wan addresses are skipped, and an empty string means none qualified.
    struct TCase {
        TAdapters adapters;
        const char* expected;
    } const cases[] = {
        {{vmware, wan}, ""},
        {{vmware, wan, zero}, ""},
        {{}, ""},
        {{zero, vmware, real, second}, "3c-97-0e-ab-cd-ef"},
        {{second, real}, "02-42-ac-11-00-02"},
        {{inside, real}, "3c-97-0e-ab-cd-ef"},
        {{shortOne, {}, second}, "02-42-ac-11-00-02"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectMacAddress(c.adapters), c.expected);
}

TEST(MacAddress, RealAdapterListGivesTheFormOrNothing)
{
    // The machine may have no usable adapter, so only a non-empty result is checked: 17
    // characters, a dash after each pair, no upper-case letters.
    const std::string mac = GetMacAddress();
    if (!mac.empty()) {
        ASSERT_EQ(mac.size(), 17u) << mac;
        for (size_t i = 2; i < mac.size(); i += 3)
            EXPECT_EQ(mac[i], '-') << mac;
        EXPECT_EQ(mac.find_first_of("ABCDEF"), std::string::npos) << mac;
    }
}

TEST(ResolveHost, NumericAndLocalNamesAndFailures)
{
    // Numeric addresses come back in the same network byte order that inet_addr gives.
    EXPECT_EQ(ResolveHost("127.0.0.1"), inet_addr("127.0.0.1"));
    EXPECT_EQ(ResolveHost("10.1.2.3"), inet_addr("10.1.2.3"));
    EXPECT_EQ(IpToText(ResolveHost("10.1.2.3")), "10.1.2.3");
    const uint32_t local = ResolveHost("localhost");
    // Only one byte is compared with 127, since localhost need not resolve to exactly 127.0.0.1.
    EXPECT_EQ(local & 0xFF, 127u);
    EXPECT_EQ(ResolveHost(""), 0u);
    // A 14-byte name with an embedded NUL is rejected, not cut at the NUL and resolved as
    // 127.0.0.1.
    EXPECT_EQ(ResolveHost(std::string("127.0.0.1\0evil", 14)), 0u);
}

TEST(VideoCapture, FilesThatAreNotDevicesDoNotCount)
{
    QTemporaryDir dir;
    QFile fake(dir.path() + "/video0");
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.close();
    // A regular file named like a device node is not a capture device, and neither is a folder
    // that does not exist.
    EXPECT_FALSE(HasVideoCaptureDeviceIn(dir.path().toLocal8Bit().constData()));
    EXPECT_FALSE(HasVideoCaptureDeviceIn("/no/such/folder"));
    // /dev/null is a character device without the capture capability.
    EXPECT_FALSE(HasVideoCaptureDeviceIn("/dev/null/.."));
}

class NetType : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is kept so TearDown can restore it for later tests.
        FOld = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", FDir.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", FOld); }
    QTemporaryDir FDir;
    QByteArray FOld;
};

TEST_F(NetType, MissingValueIsWrittenAsZeroThenWrittenValuesAreRead)
{
    const QString path = FDir.path() + "/ChatRoom/registry.ini";
    EXPECT_EQ(UserRegistryPath(), path);
    EXPECT_FALSE(TIniFile(path).ValueExists(UserRegistrySection, "NetType"));
    // Reading a missing NetType returns 0 and stores that 0, as the next line checks.
    EXPECT_EQ(ReadNetType(), 0);
    EXPECT_EQ(TIniFile(path).ReadString(UserRegistrySection, "NetType", "missing"), "0");
    WriteNetType(1);
    EXPECT_EQ(ReadNetType(), 1);
    // Other values of the same store are left alone.
    TIniFile(path).WriteInteger(UserRegistrySection, "VideoDrvIndex", 2);
    WriteNetType(0);
    EXPECT_EQ(ReadNetType(), 0);
    EXPECT_EQ(TIniFile(path).ReadInteger(UserRegistrySection, "VideoDrvIndex", -1), 2);
}

} // namespace
