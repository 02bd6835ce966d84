// The device catalogue against the private PulseAudio test.sh starts (never a real device):
// the null sink is listed under its stable name, a sink loaded later arrives by hot-plug, and a
// stored choice finds its device by id after the order changed.
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

#include "client/media/DeviceCatalogue.h"
#include "tests/client/media/MediaTestSupport.h"
#include "tests/client/GuiTestSupport.h"

#include <gst/gst.h>

namespace {

bool Has(const std::vector<TDeviceEntry>& devices, const std::string& id)
{
    return std::any_of(devices.begin(), devices.end(), [&](const TDeviceEntry& d) { return d.Id == id; });
}

QString Pactl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

class DeviceCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        gst_init(nullptr, nullptr);
        if (qgetenv("PULSE_SERVER").isEmpty()) {
            if (qgetenv("SOLVANE_PRIVATE_PULSE") == "1") FAIL() << "the private sound server is not reachable";
            GTEST_SKIP() << "no private sound server (PULSE_SERVER unset): run through ./test.sh";
        }
    }
};

TEST_F(DeviceCatalogueTest, ListsTheServersDevicesAndFollowsHotPlug)
{
    TDeviceCatalogue catalogue;
    ASSERT_TRUE(PumpUntil([&] { return Has(catalogue.Devices(TDeviceKind::Speaker), "solvane_null"); }, 10000));
    EXPECT_TRUE(Has(catalogue.Devices(TDeviceKind::Microphone), "solvane_null.monitor"));

    int changes = 0;
    QObject::connect(&catalogue, &TDeviceCatalogue::Changed, [&] { ++changes; });
    const QString module = Pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                  QStringLiteral("sink_name=solvane_hotplug")});
    ASSERT_FALSE(module.isEmpty());
    EXPECT_TRUE(PumpUntil([&] { return Has(catalogue.Devices(TDeviceKind::Speaker), "solvane_hotplug"); }, 10000));
    EXPECT_GT(changes, 0);

    // A choice stored with the id finds the device wherever it now stands.
    std::vector<std::string> ids;
    for (const TDeviceEntry& d : catalogue.Devices(TDeviceKind::Speaker)) ids.push_back(d.Id);
    const TDevicePick pick = PickDevice(ids, {true, 0, "solvane_hotplug"}, TDeviceKind::Speaker);
    ASSERT_EQ(pick.What, TDevicePick::Device);
    EXPECT_EQ(ids[pick.Position], "solvane_hotplug");
    GstElement* sink = catalogue.MakeElement(TDeviceKind::Speaker, {true, 0, "solvane_hotplug"});
    ASSERT_NE(sink, nullptr);
    gst_object_unref(gst_object_ref_sink(sink));

    Pactl({QStringLiteral("unload-module"), module});
    EXPECT_TRUE(PumpUntil([&] { return !Has(catalogue.Devices(TDeviceKind::Speaker), "solvane_hotplug"); }, 10000));
}

}  // namespace
