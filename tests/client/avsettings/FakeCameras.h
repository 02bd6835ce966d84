// Cameras for the tests: a device provider of our own that GStreamer's device monitors ask
// like any other; its cameras make moving test pictures, and tests plug them in and out.
#pragma once

#include <gst/gst.h>

#include <string>

namespace fakecam {

// GObject instance and class structs that add no fields; each keeps the parent type as its first
// member, as the GLib type system requires.
struct Camera {
    GstDevice parent;
};
struct CameraClass {
    GstDeviceClass parent_class;
};
struct Provider {
    GstDeviceProvider parent;
};
struct ProviderClass {
    GstDeviceProviderClass parent_class;
};

// The provider last started, or null once it stops; Plug and Unplug act only while it is set.
inline GstDeviceProvider*& Instance()
{
    static GstDeviceProvider* provider = nullptr;
    return provider;
}

inline int& StartCount()
{
    // Read by Start each time a provider starts, so Register changes the count only for providers
    // started after it.
    static int n = 2;  // cameras present when the provider starts
    return n;
}

GType camera_get_type();
GType provider_get_type();

// Every camera gives a live videotestsrc whatever device was asked, so pipelines get a moving test
// pattern paced like a real capture.
inline GstElement* CreateElement(GstDevice*, const gchar* name)
{
    GstElement* e = gst_element_factory_make("videotestsrc", name);
    g_object_set(e, "is-live", TRUE, nullptr);
    return e;
}

inline void camera_class_init(CameraClass* k)
{
    GST_DEVICE_CLASS(k)->create_element = CreateElement;
}
inline void camera_init(Camera*) {}

inline GstDevice* MakeCamera(const std::string& name, const std::string& path)
{
    GstCaps* caps = gst_caps_new_empty_simple("video/x-raw");
    GstStructure* props = gst_structure_new("props", "device.path", G_TYPE_STRING, path.c_str(), nullptr);
    auto* d = GST_DEVICE(g_object_new(camera_get_type(), "display-name", name.c_str(), "device-class", "Video/Source",
                                      "caps", caps, "properties", props, nullptr));
    gst_caps_unref(caps);
    gst_structure_free(props);
    return d;
}

// Probe reports nothing; the cameras exist only as the devices Start adds.
inline GList* Probe(GstDeviceProvider*)
{
    return nullptr;
}

inline gboolean Start(GstDeviceProvider* p)
{
    Instance() = p;
    // With the default count of 2 this adds two cameras named "Test Camera", at /dev/fakecam0 and
    // /dev/fakecam1.
    for (int i = 0; i < StartCount(); ++i)
        gst_device_provider_device_add(p, MakeCamera("Test Camera", "/dev/fakecam" + std::to_string(i)));
    return TRUE;
}

// Called with the provider locked; the provider drops its devices itself.
inline void Stop(GstDeviceProvider* p)
{
    // Clears the instance only when this is the provider it names, so stopping an older provider
    // does not forget a newer one.
    if (Instance() == p) Instance() = nullptr;
}

inline void provider_class_init(ProviderClass* k)
{
    auto* dp = GST_DEVICE_PROVIDER_CLASS(k);
    dp->probe = Probe;
    dp->start = Start;
    dp->stop = Stop;
    gst_device_provider_class_set_static_metadata(dp, "Test cameras", "Video/Source", "Cameras for the tests", "Solvane");
}
inline void provider_init(Provider*) {}

inline GType camera_get_type()
{
    // A function-local static: the type is registered once, on the first call.
    static GType type = g_type_register_static_simple(GST_TYPE_DEVICE, "SolvaneTestCamera", sizeof(CameraClass),
                                                      GClassInitFunc(camera_class_init), sizeof(Camera),
                                                      GInstanceInitFunc(camera_init), GTypeFlags(0));
    return type;
}

inline GType provider_get_type()
{
    static GType type = g_type_register_static_simple(GST_TYPE_DEVICE_PROVIDER, "SolvaneTestCameraProvider",
                                                      sizeof(ProviderClass), GClassInitFunc(provider_class_init),
                                                      sizeof(Provider), GInstanceInitFunc(provider_init), GTypeFlags(0));
    return type;
}

// Makes the cameras known to every device monitor made afterwards.
inline void Register(int cameras)
{
    StartCount() = cameras;
    // The static makes the factory registration happen once; later calls only change the camera
    // count.
    static bool done = gst_device_provider_register(nullptr, "solvanetestcameras", GST_RANK_PRIMARY, provider_get_type());
    (void)done;
}

// Plugs a camera in (monitors that run see it come).
inline void Plug(const std::string& name, const std::string& path)
{
    // Does nothing while no provider runs.
    if (Instance()) gst_device_provider_device_add(Instance(), MakeCamera(name, path));
}

inline void Unplug(const std::string& path)
{
    if (!Instance()) return;
    // The list holds references, dropped by g_list_free_full below; every device whose device.path
    // matches is removed.
    GList* devices = gst_device_provider_get_devices(Instance());
    for (GList* l = devices; l; l = l->next) {
        GstStructure* props = gst_device_get_properties(GST_DEVICE(l->data));
        const gchar* p = props ? gst_structure_get_string(props, "device.path") : nullptr;
        if (p && path == p) gst_device_provider_device_remove(Instance(), GST_DEVICE(l->data));
        if (props) gst_structure_free(props);
    }
    g_list_free_full(devices, gst_object_unref);
}

}  // namespace fakecam
