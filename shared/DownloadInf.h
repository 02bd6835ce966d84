// The engine library's background download service, as the window program sees it.
#pragma once

#include <QEvent>

#include <cstdint>
#include <cstring>

#include "shared/ComTypes.h"

// {1C91B402-2523-43DB-A810-8BE9159E395E}
constexpr GUID IID_IDownLoadService = {0x1C91B402, 0x2523, 0x43DB, {0xA8, 0x10, 0x8B, 0xE9, 0x15, 0x9E, 0x39, 0x5E}};

// A zero-terminated GBK text in a fixed 256-byte block, passed by value.
struct TPathBlock {
    char Text[256];
};
static_assert(sizeof(TPathBlock) == 256);

// Fills a block from a text; longer texts are cut so the terminator always fits.
inline TPathBlock MakePathBlock(const char* text)
{
    TPathBlock block{};
    if (text)
        std::strncpy(block.Text, text, sizeof(block.Text) - 1);
    return block;
}

// Message numbers of the events a download reports; the first parameter is always the task id.
constexpr uint32_t DownloadProgressMessage = 6578; // second parameter: bytes received so far
constexpr uint32_t DownloadBeginMessage = 6579;    // second parameter: size announced by the server (0 if none)
constexpr uint32_t DownloadCompleteMessage = 6580; // the file is complete and in place
constexpr uint32_t DownloadFailedMessage = 6581;   // the download failed; the old file is untouched

// The one event type all four messages travel in. The service reserves it with
// QEvent::registerEventType when it is created.
constexpr QEvent::Type DownloadEventType = static_cast<QEvent::Type>(QEvent::User + 6578);

// Delivered to the QObject given as the window of StartDownload, on that object's thread.
// Test the type with DownloadEventType and use static_cast: the event may come from another
// library, so dynamic_cast is not reliable.
class TDownloadEvent : public QEvent {
public:
    TDownloadEvent(uint32_t message, uint32_t param1, int64_t param2)
        : QEvent(DownloadEventType), FMessage(message), FParam1(param1), FParam2(param2)
    {
    }

    uint32_t Message() const { return FMessage; }
    uint32_t Param1() const { return FParam1; }
    int64_t Param2() const { return FParam2; }

private:
    uint32_t FMessage;
    uint32_t FParam1;
    int64_t FParam2;
};

// Created by the engine library's export CreateDownLoadService.
//
// The window is a QObject* (or nullptr for nobody) living in the thread that calls the service;
// every call must come from that thread, which must run an event loop for the events to arrive.
// Events stop at once when a task is cancelled or its window is destroyed. A window should
// still cancel its task before it goes away, and must not release the service or unload the
// library from inside its handler of a download event.
class IDownLoadService : public IInterface {
public:
    // Always 0.
    virtual int32_t Ping() = 0;
    // Starts fetching url into filePath (relative paths are taken inside folder, which is
    // created when missing). A running task for exactly the same url is reused: its id is
    // returned and nothing else happens. Returns 0 only when the window lives in another thread.
    virtual uint32_t StartDownload(void* window, TPathBlock filePath, TPathBlock folder, TPathBlock url) = 0;
    // Stops the task and returns once its worker has ended; unknown ids are ignored.
    virtual void CancelDownload(uint32_t taskId) = 0;

protected:
    ~IDownLoadService() = default;
};

// The export's signature: creates a service and stores it with one reference taken.
using TCreateDownLoadService = void (*)(IDownLoadService** service);
