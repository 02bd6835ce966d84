/*
 * Keeps a list of cameras, microphones and speakers from a GStreamer device monitor, each with a
 * display name and a stable id, and rebuilds it whenever the monitor reports a device added or
 * removed. The bus handler runs on the monitor's thread and only queues Refresh onto this object's
 * thread, where the list is re-read and Changed is emitted. PickDevice resolves a stored choice
 * against the current ids, and MakeElement turns that pick into an element, using pulsesrc or
 * pulsesink for the sound server's default.
 */
#include "client/media/DeviceCatalogue.h"

#include <gst/gst.h>

#include <QMetaObject>
#include <QPointer>

#include "client/media/GstSupport.h"

namespace {

// These strings serve both as the monitor's filters and as the class test in Refresh.
const char* ClassOf(TDeviceKind kind)
{
    switch (kind) {
    case TDeviceKind::Camera: return "Video/Source";
    case TDeviceKind::Microphone: return "Audio/Source";
    case TDeviceKind::Speaker: break;
    }
    return "Audio/Sink";
}

// Tries the non-empty internal-name property first, then the first listed property that is
// present, then the display name; the result is empty when all of them are missing.
std::string StableId(GstDevice* device)
{
    // The sound server's own device name.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(device), "internal-name")) {
        gchar* name = nullptr;
        g_object_get(device, "internal-name", &name, nullptr);
        std::string id = name ? name : "";
        g_free(name);
        if (!id.empty()) return id;
    }
    std::string id;
    if (GstStructure* props = gst_device_get_properties(device)) {
        for (const char* key : {"api.v4l2.path", "device.path", "node.name", "device.name", "object.path"}) {
            if (const gchar* v = gst_structure_get_string(props, key)) {
                id = v;
                break;
            }
        }
        gst_structure_free(props);
    }
    if (id.empty()) {
        gchar* name = gst_device_get_display_name(device);
        id = name ? name : "";
        g_free(name);
    }
    return id;
}

GstBusSyncReply OnMonitorMessage(GstBus*, GstMessage* message, gpointer data)
{
    const auto type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_DEVICE_ADDED || type == GST_MESSAGE_DEVICE_REMOVED) {
        auto* self = static_cast<TDeviceCatalogue*>(data);
        // The queued call moves Refresh onto the object's own thread, where FDevices is used.
        // Calling it by name needs Refresh to be a slot or invokable.
        QMetaObject::invokeMethod(self, "Refresh", Qt::QueuedConnection);
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

}  // namespace

TDevicePick PickDevice(const std::vector<std::string>& ids, const TDeviceChoice& choice, TDeviceKind kind)
{
    const int count = static_cast<int>(ids.size());
    // With nothing stored, a sound device uses the system default, and the camera takes the first
    // device listed, or is disabled when there is none.
    if (!choice.Stored) {
        if (kind != TDeviceKind::Camera) return {TDevicePick::Default, -1};
        return count > 0 ? TDevicePick{TDevicePick::Device, 0} : TDevicePick{TDevicePick::Disabled, -1};
    }
    if (choice.Index < 0) return {TDevicePick::Disabled, -1};
    // The id is tried before the index, so a device keeps its pick when others move ahead of it;
    // with ids {"b","a"} and a stored index 0 with id "a", position 1 is picked.
    if (!choice.Id.empty()) {
        for (int i = 0; i < count; ++i)
            if (ids[i] == choice.Id) return {TDevicePick::Device, i};
    }
    // With no id match the stored index is used while it is still in range. Past the list, a
    // camera is disabled and a sound device falls back to the default.
    if (choice.Index < count) return {TDevicePick::Device, choice.Index};
    return kind == TDeviceKind::Camera ? TDevicePick{TDevicePick::Disabled, -1} : TDevicePick{TDevicePick::Default, -1};
}

TDeviceCatalogue::TDeviceCatalogue(QObject* parent) : QObject(parent)
{
    FMonitor = gst_device_monitor_new();
    for (TDeviceKind kind : {TDeviceKind::Camera, TDeviceKind::Microphone, TDeviceKind::Speaker})
        gst_device_monitor_add_filter(FMonitor, ClassOf(kind), nullptr);
    TGstPtr<GstBus> bus(gst_device_monitor_get_bus(FMonitor));
    gst_bus_set_sync_handler(bus.get(), OnMonitorMessage, this, nullptr);
    // Without a sound server or cameras the monitor still starts with what there is.
    gst_device_monitor_start(FMonitor);
    // The first list is read synchronously, so Devices gives results right after construction.
    Refresh();
}

TDeviceCatalogue::~TDeviceCatalogue()
{
    // The monitor is stopped before the handler is cleared, so no device message is handled during
    // teardown.
    gst_device_monitor_stop(FMonitor);
    TGstPtr<GstBus> bus(gst_device_monitor_get_bus(FMonitor));
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    for (auto& d : FDevices) gst_object_unref(d.second);
    gst_object_unref(FMonitor);
}

void TDeviceCatalogue::Refresh()
{
    // The catalogue holds one reference per device, released at each refresh and in the
    // destructor.
    for (auto& d : FDevices) gst_object_unref(d.second);
    FDevices.clear();
    GList* list = gst_device_monitor_get_devices(FMonitor);
    // The monitor lists the newest first; system order is the reverse.
    list = g_list_reverse(list);
    for (GList* l = list; l; l = l->next) {
        auto* device = GST_DEVICE(l->data);
        for (TDeviceKind kind : {TDeviceKind::Camera, TDeviceKind::Microphone, TDeviceKind::Speaker}) {
            // A device is entered under the first matching kind, in camera, microphone, speaker
            // order, so a device with several classes appears only once.
            if (!gst_device_has_classes(device, ClassOf(kind))) continue;
            TDeviceEntry e;
            e.Kind = kind;
            e.Id = StableId(device);
            gchar* name = gst_device_get_display_name(device);
            e.Name = name ? name : "";
            g_free(name);
            FDevices.emplace_back(std::move(e), GST_DEVICE(gst_object_ref(device)));
            break;
        }
    }
    // This releases the list's own references; kept entries hold their own from gst_object_ref.
    g_list_free_full(list, gst_object_unref);
    Q_EMIT Changed();
}

std::vector<TDeviceEntry> TDeviceCatalogue::Devices(TDeviceKind kind) const
{
    std::vector<TDeviceEntry> out;
    for (const auto& d : FDevices)
        if (d.first.Kind == kind) out.push_back(d.first);
    return out;
}

GstElement* TDeviceCatalogue::MakeElement(TDeviceKind kind, const TDeviceChoice& choice) const
{
    // Positions here follow the order of Devices(kind), which is the list a stored Index refers
    // to.
    std::vector<GstDevice*> devices;
    std::vector<std::string> ids;
    for (const auto& d : FDevices) {
        if (d.first.Kind != kind) continue;
        devices.push_back(d.second);
        ids.push_back(d.first.Id);
    }
    const TDevicePick pick = PickDevice(ids, choice, kind);
    switch (pick.What) {
    case TDevicePick::Disabled: return nullptr;
    case TDevicePick::Device: {
        GstElement* e = gst_device_create_element(devices[pick.Position], nullptr);
        // Failure throws instead of returning null, because null means the device is disabled.
        if (!e) throw TMediaError("device cannot be opened: " + ids[pick.Position]);
        return e;
    }
    case TDevicePick::Default: break;
    }
    // A camera has no system default element, so it falls back to none.
    if (kind == TDeviceKind::Camera) return nullptr;
    return ::MakeElement(kind == TDeviceKind::Microphone ? "pulsesrc" : "pulsesink");
}
