// Small helpers over the GStreamer C API: owning pointers, element creation that reports
// what is missing, and the failure type the media classes use inside (never let out of them).
#pragma once

#include <gst/gst.h>

#include <memory>
#include <stdexcept>
#include <string>

struct TMediaError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TGstObjectUnref {
    void operator()(gpointer p) const
    {
        if (p) gst_object_unref(p);
    }
};
template <typename T>
using TGstPtr = std::unique_ptr<T, TGstObjectUnref>;

// Throws TMediaError naming the factory when its plugin is not installed.
GstElement* MakeElement(const char* factory, const char* name = nullptr);
// A bin from a launch description; throws TMediaError with the parser's message.
GstElement* ParseBin(const std::string& description);
// The element of that name inside bin (borrowed); throws when missing.
GstElement* ChildOf(GstElement* bin, const char* name);
// Sets a state and waits for it; false (and the element's error on the log) on failure.
bool ChangeState(GstElement* element, GstState state);
// Logs errors and warnings that reach a pipeline's bus.
void LogBusProblem(GstMessage* message);
// The sound server's recorder answers a reconfigure request by clearing its own "must
// negotiate" mark, so that a running recording is not torn down. A request that reaches it
// between its start and its first negotiation (another branch of the pipeline starting) leaves
// it never negotiating: its task stops and it records nothing, silently. One that reaches it
// after its first look at the mark but before it has caps makes it renegotiate, which drops
// its connected stream. It never needs to renegotiate (converters follow it), so requests are
// stopped at the pad it is linked to. Call after linking; other sources are left alone.
void ShieldFromReconfigure(GstElement* source);
