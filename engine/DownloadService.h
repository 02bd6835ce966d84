// The background download service: one worker thread per download, events to the caller's window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "shared/DownloadInf.h"

class TDownLoadService;
class TDownloadTask;

// Fetches one task's address into "<name>.tmp" beside its target with its own
// QNetworkAccessManager, and replaces the target by rename only once the file arrived whole.
class TDownLoadThread final : public QThread {
public:
    explicit TDownLoadThread(TDownloadTask& task);
    ~TDownLoadThread() override;

    // Ends a running transfer soon; safe from any thread. The task's cancelled mark is set first.
    void Stop();

protected:
    void run() override;

private:
    // Returns the final message to post, or 0 when there is none (cancelled).
    uint32_t Transfer();
    void Post(uint32_t message, int64_t param2);

    TDownloadTask& FTask;
    std::mutex FStopLock;
    // Lives in the worker thread while run() runs; Stop() posts the loop's end to it.
    std::unique_ptr<QObject> FStopper;
};

// One download: what to fetch, where, for which window, and the relay of its worker's events.
// It lives in the caller's thread. Workers post their events to it; it passes each one on to the
// window only while the task is not cancelled and the window still exists, so an event can never
// reach a destroyed window or arrive after CancelDownload returned.
class TDownloadTask final : public QObject {
public:
    TDownloadTask(TDownLoadService& service, uint32_t id, QObject* window, const TPathBlock& filePath,
                  const TPathBlock& folder, const TPathBlock& url);
    ~TDownloadTask() override;

    uint32_t Id() const { return FId; }
    std::string_view FilePath() const;
    std::string_view Folder() const;
    std::string_view Url() const;
    TDownLoadService& Service() const { return FService; }

    void Start();
    // Marks the task cancelled, stops its transfer and waits until the worker has ended.
    void Cancel();
    bool Cancelled() const { return FCancelled.load(); }

    // True once the worker has ended and every event it posted has been handled.
    bool Drained() const { return FWorkerEnded && FDispatchDepth == 0; }
    // True while the window's handler of one of this task's events is running.
    bool Dispatching() const { return FDispatchDepth > 0; }
    // For a service that goes away while Dispatching(): the task frees itself when the handler returns.
    void FreeAfterDispatch() { FFreeAfterDispatch = true; }

    // The worker's last event, posted after it left the service's list.
    static constexpr uint32_t WorkerEndedMessage = 0;

protected:
    bool event(QEvent* event) override;

private:
    TDownLoadService& FService;
    const uint32_t FId;
    const QPointer<QObject> FWindow;
    const TPathBlock FFilePath;
    const TPathBlock FFolder;
    const TPathBlock FUrl;
    std::atomic<bool> FCancelled{false};
    std::unique_ptr<TDownLoadThread> FWorker;
    bool FWorkerEnded = false;
    int FDispatchDepth = 0;
    bool FFreeAfterDispatch = false;
};

class TDownLoadService final : public IDownLoadService {
public:
    TDownLoadService();

    int32_t QueryInterface(const GUID& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    int32_t Ping() override;
    uint32_t StartDownload(void* window, TPathBlock filePath, TPathBlock folder, TPathBlock url) override;
    void CancelDownload(uint32_t taskId) override;

    // Called by a worker from its thread as it ends.
    void RemoveRunning(const TDownloadTask& task);

private:
    // Freed by Release: cancels every running task in list order and waits for each worker.
    ~TDownLoadService();

    uint32_t NewTaskId() const; // FLock held
    void FreeDrainedTasks();

    TRefCount FRefCount;
    std::mutex FLock;
    std::vector<TDownloadTask*> FRunning; // guarded by FLock: tasks whose worker still runs
    std::vector<std::unique_ptr<TDownloadTask>> FTasks; // caller's thread only: every task not yet freed
};
