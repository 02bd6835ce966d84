// Routes the messages of level meters, spectrum analysers and failing elements to whoever
// made those elements. Handlers run on the posting (streaming) thread while the router's lock
// is held, so after Remove returns no handler of that element runs any more.
#pragma once

#include <gst/gst.h>

#include <QImage>

#include <functional>
#include <mutex>
#include <unordered_map>

#include "client/media/MediaListener.h"

class TElementMessages {
public:
    using THandler = std::function<void(GstMessage*)>;
    void Add(GstElement* source, THandler handler);
    void Remove(GstElement* source);
    // True when a handler took the message.
    bool Dispatch(GstMessage* message);

    // Level and spectrum reports of these two analysers go to the listener.
    void AddMeters(GstElement* level, GstElement* spectrum, std::function<IMediaListener*()> listener);

private:
    std::mutex FLock;
    std::unordered_map<GstObject*, THandler> FHandlers;
};

// Copies a BGRx sample into an RGB32 picture (the appsinks deliver BGRx).
QImage SampleToImage(GstSample* sample);
