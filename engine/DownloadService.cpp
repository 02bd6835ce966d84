/*
 * Fetches one file per address over HTTP on a worker thread and reports begin, progress and the
 * outcome to a window as events. StartDownload, on the window's thread, makes a TDownloadTask that
 * owns a TDownLoadThread. The thread runs its own event loop around a QNetworkAccessManager,
 * writes into a temporary file beside the target and renames it over the target when complete.
 * Each report is posted to the task, which forwards it synchronously to the window unless
 * cancelled. The service owns every task in FTasks; FRunning, guarded by FLock, lists those whose
 * worker has not yet removed itself, and tasks are freed only on the service's thread.
 */
#include "engine/DownloadService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "shared/GbkText.h"
#include "shared/TickClock.h"

namespace {

// strnlen stops at the block's size, so a block with no NUL yields its whole buffer and nothing
// beyond it.
std::string_view BlockText(const TPathBlock& block)
{
    return {block.Text, strnlen(block.Text, sizeof(block.Text))};
}

// "<folder>/update.exe" -> "<folder>/update.tmp"; a target already named ".tmp" gets a second one.
QString TempPathFor(const QString& target)
{
    const QFileInfo info(target);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    QString temp = info.dir().filePath(base + QStringLiteral(".tmp"));
    // "dir/update.tmp" gives base "update" and the same path, so it becomes "dir/update.tmp.tmp";
    // a name like ".cfg" has its dot at 0, keeps its whole name and gives ".cfg.tmp".
    if (QFileInfo(temp) == info)
        temp = target + QStringLiteral(".tmp");
    return temp;
}

bool IsSuccessStatus(const QNetworkReply& reply)
{
    // A reply with no status reads as 0 and counts as a failure.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

// The service speaks HTTP only.
bool IsHttpUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

// Atomically puts the finished file in place of the old one (if any).
bool ReplaceFile(const QString& from, const QString& to)
{
    // The error_code overload reports failure instead of throwing; the temporary file lies in the
    // target's folder.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), error);
    return !error;
}

} // namespace

// ---------------------------------------------------------------- TDownLoadThread

TDownLoadThread::TDownLoadThread(TDownloadTask& task) : FTask(task) {}

TDownLoadThread::~TDownLoadThread()
{
    // Blocks until run has returned, so the worker never touches a task whose members are gone.
    wait();
}

void TDownLoadThread::Stop()
{
    // The same lock guards creating and resetting FStopper in run, so the stopper cannot be freed
    // while a call is queued to it; the stopper belongs to the worker, so exit runs on the
    // worker's loop.
    std::lock_guard lock(FStopLock);
    // Queued, so it also ends a loop that has not started yet.
    if (FStopper)
        QMetaObject::invokeMethod(FStopper.get(), [this] { exit(); }, Qt::QueuedConnection);
}

void TDownLoadThread::run()
{
    {
        std::lock_guard lock(FStopLock);
        FStopper = std::make_unique<QObject>();
    }
    // After the stopper exists, so a Stop() that found none has set the mark Transfer() checks.
    const uint32_t outcome = Transfer();
    {
        std::lock_guard lock(FStopLock);
        FStopper.reset();
    }
    // Off the list before the window hears the outcome, so a window that starts the same address
    // again from its handler gets a new task.
    FTask.Service().RemoveRunning(FTask);
    // 0 means cancelled: only the worker-end event follows.
    if (outcome != 0)
        Post(outcome, 0);
    // Posted directly rather than through Post, so it arrives even after a cancel and the task can
    // mark its worker as ended.
    QCoreApplication::postEvent(&FTask, new TDownloadEvent(TDownloadTask::WorkerEndedMessage, FTask.Id(), 0));
}

void TDownLoadThread::Post(uint32_t message, int64_t param2)
{
    if (!FTask.Cancelled())
        QCoreApplication::postEvent(&FTask, new TDownloadEvent(message, FTask.Id(), param2));
}

uint32_t TDownLoadThread::Transfer()
{
    const QString folder = FromGbk(FTask.Folder());
    const QString file = FromGbk(FTask.FilePath());
    const QUrl url(FromGbk(FTask.Url()).trimmed(), QUrl::TolerantMode);
    if (!folder.isEmpty())
        QDir().mkdir(folder); // one level, as the caller names it
    const QString target = folder.isEmpty() || QDir::isAbsolutePath(file) ? file : QDir(folder).filePath(file);

    // The old target stays untouched until the new file is complete.
    QFile temp(TempPathFor(target));
    // No request is made for an empty file name, a URL that is not http or https with a host, or a
    // temporary file that will not open.
    if (file.isEmpty() || !IsHttpUrl(url) || !temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return DownloadFailedMessage;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects are followed except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Raw bytes, so the counts match the size the server announces.
    request.setRawHeader("Accept-Encoding", "identity");
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    bool begun = false;
    bool failed = false;
    qint64 announced = -1;
    qint64 received = 0;
    // On its first call it checks the status and posts the announced length (0 when unknown); each
    // chunk is then appended and the running total posted.
    const auto receive = [&] {
        if (failed)
            return;
        if (!begun) {
            if (!IsSuccessStatus(*reply)) {
                failed = true;
                reply->abort();
                return;
            }
            begun = true;
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            announced = length.isValid() ? length.toLongLong() : -1;
            Post(DownloadBeginMessage, std::max<qint64>(announced, 0));
        }
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return;
        if (temp.write(chunk) != chunk.size()) {
            failed = true;
            reply->abort();
            return;
        }
        received += chunk.size();
        Post(DownloadProgressMessage, received);
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, receive);
    QObject::connect(reply.get(), &QNetworkReply::finished, [this] { exit(); });

    // Skipped when a Stop or Cancel came before the loop could start, or the reply ended already.
    if (!FTask.Cancelled() && !reply->isFinished())
        exec();
    if (FTask.Cancelled()) {
        reply->abort();
        return 0;
    }
    // Reads what was left after the loop; for an empty body this is also the first call, so the
    // status check and the begin event still happen.
    if (reply->isFinished())
        receive();
    // With 1000 bytes announced and 900 received the file is incomplete even without a network
    // error.
    const bool whole = !failed && reply->isFinished() && reply->error() == QNetworkReply::NoError &&
                       (announced < 0 || received == announced);
    reply.reset();

    // The data reaches the disk before the rename replaces the old file.
    const bool stored = whole && temp.flush() && ::fdatasync(temp.handle()) == 0;
    temp.close();
    if (FTask.Cancelled())
        return 0;
    return stored && ReplaceFile(temp.fileName(), target) ? DownloadCompleteMessage : DownloadFailedMessage;
}

// ---------------------------------------------------------------- TDownloadTask

TDownloadTask::TDownloadTask(TDownLoadService& service, uint32_t id, QObject* window, const TPathBlock& filePath,
                             const TPathBlock& folder, const TPathBlock& url)
    : FService(service), FId(id), FWindow(window), FFilePath(filePath), FFolder(folder), FUrl(url),
      FWorker(std::make_unique<TDownLoadThread>(*this))
{
}

TDownloadTask::~TDownloadTask()
{
    // The worker posts to this object until it ends; pending events go with the QObject.
    FWorker.reset();
}

std::string_view TDownloadTask::FilePath() const { return BlockText(FFilePath); }
std::string_view TDownloadTask::Folder() const { return BlockText(FFolder); }
std::string_view TDownloadTask::Url() const { return BlockText(FUrl); }

void TDownloadTask::Start()
{
    FWorker->start();
}

void TDownloadTask::Cancel()
{
    // Set before Stop, so a worker whose stopper does not yet exist sees it before entering its
    // loop; the wait blocks the caller until run returns.
    FCancelled = true;
    FWorker->Stop();
    FWorker->wait();
}

bool TDownloadTask::event(QEvent* event)
{
    if (event->type() != DownloadEventType)
        return QObject::event(event);
    const auto& posted = static_cast<const TDownloadEvent&>(*event);
    if (posted.Message() == WorkerEndedMessage) {
        FWorkerEnded = true;
        return true;
    }
    if (FCancelled || !FWindow)
        return true;
    // The depth counts nested forwards, since a window's handler may run events; the task deletes
    // itself only when the outermost one returns and the service has handed it over.
    TDownloadEvent passed(posted.Message(), posted.Param1(), posted.Param2());
    ++FDispatchDepth;
    QCoreApplication::sendEvent(FWindow, &passed);
    if (--FDispatchDepth == 0 && FFreeAfterDispatch)
        delete this; // the service went away inside the handler; nothing below touches this object
    return true;
}

// ---------------------------------------------------------------- TDownLoadService

TDownLoadService::TDownLoadService()
{
    static std::once_flag reserved;
    // The event type is reserved once per process, however many services are made.
    std::call_once(reserved, [] { QEvent::registerEventType(DownloadEventType); });
}

TDownLoadService::~TDownLoadService()
{
    // Copied under the lock and cancelled outside it: Cancel waits for the worker, which takes
    // FLock in RemoveRunning.
    std::vector<TDownloadTask*> running;
    {
        std::lock_guard lock(FLock);
        running = FRunning;
    }
    for (TDownloadTask* task : running)
        task->Cancel();
    // A task still forwarding to its window is released and deletes itself once the forward
    // returns.
    for (auto& task : FTasks)
        if (task->Dispatching())
            task.release()->FreeAfterDispatch();
    FTasks.clear();
}

int32_t TDownLoadService::QueryInterface(const GUID& iid, void** out)
{
    if (!out)
        return E_FAIL;
    if (iid == IID_IDownLoadService || iid == IID_IInterface) {
        *out = static_cast<IDownLoadService*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t TDownLoadService::AddRef()
{
    return FRefCount.Increment();
}

uint32_t TDownLoadService::Release()
{
    const uint32_t count = FRefCount.Decrement();
    if (count == 0)
        delete this;
    return count;
}

int32_t TDownLoadService::Ping()
{
    return 0;
}

uint32_t TDownLoadService::StartDownload(void* window, TPathBlock filePath, TPathBlock folder, TPathBlock url)
{
    auto* receiver = static_cast<QObject*>(window);
    // Reports are forwarded with sendEvent, so a window on another thread gets no task and 0.
    if (receiver && receiver->thread() != QThread::currentThread())
        return 0;
    FreeDrainedTasks();

    std::lock_guard lock(FLock);
    const std::string_view address = BlockText(url);
    // A second request for a running address returns the running task's id; its file and folder
    // are ignored.
    for (TDownloadTask* task : FRunning)
        if (task->Url() == address)
            return task->Id();

    auto task = std::make_unique<TDownloadTask>(*this, NewTaskId(), receiver, filePath, folder, url);
    FRunning.push_back(task.get());
    // Started under FLock, so a worker that ends at once waits in RemoveRunning until this call
    // has stored the task.
    task->Start();
    FTasks.push_back(std::move(task));
    return FTasks.back()->Id();
}

void TDownLoadService::CancelDownload(uint32_t taskId)
{
    TDownloadTask* found = nullptr;
    {
        std::lock_guard lock(FLock);
        const auto it = std::find_if(FRunning.begin(), FRunning.end(),
                                     [taskId](const TDownloadTask* task) { return task->Id() == taskId; });
        if (it != FRunning.end())
            found = *it;
    }
    // Only this thread frees tasks, so the task outlives the wait even though its worker
    // leaves the list meanwhile.
    if (found)
        found->Cancel();
}

void TDownLoadService::RemoveRunning(const TDownloadTask& task)
{
    std::lock_guard lock(FLock);
    std::erase(FRunning, &task);
}

uint32_t TDownLoadService::NewTaskId() const
{
    // One sequence for the whole process, starting at the tick count: ids never repeat while a
    // window may still hold one, even for tasks started in the same millisecond.
    static std::atomic<uint32_t> next{TickCount()};
    // Skips 0, which StartDownload returns for a refusal, and any id still held by a running task
    // after the counter wraps.
    for (;;) {
        const uint32_t id = next.fetch_add(1);
        const bool inUse = std::any_of(FRunning.begin(), FRunning.end(),
                                       [id](const TDownloadTask* task) { return task->Id() == id; });
        if (id != 0 && !inUse)
            return id;
    }
}

void TDownLoadService::FreeDrainedTasks()
{
    // Runs only on the service's thread, from StartDownload.
    std::erase_if(FTasks, [](const std::unique_ptr<TDownloadTask>& task) { return task->Drained(); });
}
