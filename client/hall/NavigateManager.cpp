/*
 * Keeps a hall list widget in step with a list fetched over HTTP. TThrdHTTP is a worker thread
 * that sleeps until Wake, fetches the URL given by SetFetchUrl with its own network manager, and
 * hands a successful body to FGuiTarget's thread, waiting until it is taken. The worker and that
 * thread share FFetchUrl, FWoken, FStop and FHandedOver under FLock. TNavigateManager starts the
 * worker and a 30-second timer that queues the same URL again. Each body is parsed, its total goes
 * into the count label, and its items are merged into FCurrent: new ones inserted, changed ones
 * redrawn, missing ones removed.
 */
#include "client/hall/NavigateManager.h"

#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

#include "client/gui/ImageList.h"

namespace {

constexpr int FetchTimeout = 5000;
constexpr int RefreshInterval = 30000;

}  // namespace

// ---------------------------------------------------------------- worker

TThrdHTTP::TThrdHTTP(QObject* parent) : QThread(parent), FGuiTarget(parent) {}

TThrdHTTP::~TThrdHTTP()
{
    // Stop waits for run to return, so the thread object is never destroyed while running.
    Stop();
}

void TThrdHTTP::SetFetchUrl(const QString& url)
{
    QMutexLocker lock(&FLock);
    FFetchUrl = url;
}

void TThrdHTTP::Wake()
{
    QMutexLocker lock(&FLock);
    // FWoken keeps a Wake that arrives before run reaches its wait from being lost.
    FWoken = true;
    FWake.wakeAll();
}

void TThrdHTTP::Stop()
{
    {
        QMutexLocker lock(&FLock);
        FStop = true;
        FWake.wakeAll();
    }
    // wait is called outside the lock, because run needs FLock to see FStop and return.
    wait();
}

void TThrdHTTP::run()
{
    // The network manager is created inside run so it and its replies live on the worker thread.
    QNetworkAccessManager http;
    for (;;) {
        QString url;
        {
            QMutexLocker lock(&FLock);
            while (!FStop && !FWoken) FWake.wait(&FLock);
            if (FStop) return;
            FWoken = false;
            url = FFetchUrl;
            // The URL is cleared once taken, so a Wake without a new SetFetchUrl finds it empty
            // and sleeps again.
            FFetchUrl.clear();
        }
        if (url.isEmpty()) continue;

        QNetworkRequest request{QUrl(url)};
        request.setTransferTimeout(FetchTimeout);
        // Redirects are followed, except those from HTTPS to HTTP.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = http.get(request);
        // The local loop runs until the reply finishes; the transfer timeout ends a stalled fetch
        // with an error, so the loop always exits.
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only a 2xx status without a network error counts: a 304 or 404 drops the body, and
        // FOnDone is never called with false.
        const bool success = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        const QByteArray body = success ? reply->readAll() : QByteArray();
        reply->deleteLater();
        if (!success || !FOnDone || !FGuiTarget) continue;
        // Handed over on the GUI thread; the worker waits until it was taken
        // (or until it is told to stop, so a GUI thread stopping it never waits
        // on a worker that waits on the GUI thread).
        {
            QMutexLocker lock(&FLock);
            // Reset before posting, so the previous handover's true is not mistaken for this one.
            FHandedOver = false;
        }
        QMetaObject::invokeMethod(
            FGuiTarget,
            [this, body] {
                FOnDone(body, true);
                QMutexLocker lock(&FLock);
                FHandedOver = true;
                FWake.wakeAll();
            },
            Qt::QueuedConnection);
        QMutexLocker lock(&FLock);
        while (!FHandedOver && !FStop) FWake.wait(&FLock);
        if (FStop) return;
    }
}

// ---------------------------------------------------------------- manager

TNavigateManager::TNavigateManager(QListWidget* list, QLabel* countLabel, const TImageList& pictures, QString url,
                                   QObject* parent)
    : QObject(parent), FList(list), FCountLabel(countLabel), FPictures(pictures), FUrl(std::move(url))
{
    FTimer.setInterval(RefreshInterval);
    connect(&FTimer, &QTimer::timeout, this, &TNavigateManager::Refresh);
    // The manager is the worker's parent and FGuiTarget, so fetched bodies are handled in the
    // manager's thread.
    FWorker = new TThrdHTTP(this);
    FWorker->SetOnDone([this](const QByteArray& text, bool success) { OnFetched(text, success); });
}

TNavigateManager::~TNavigateManager()
{
    FWorker->Stop();
    FTimer.stop();
}

void TNavigateManager::Start()
{
    // The thread starts only once; calling Start again just queues an immediate fetch.
    if (!FWorker->isRunning()) FWorker->start();
    FWorker->SetFetchUrl(FUrl);
    FWorker->Wake();
    FTimer.start();
}

void TNavigateManager::Refresh()
{
    FWorker->SetFetchUrl(FUrl);
    FWorker->Wake();
}

void TNavigateManager::OnFetched(const QByteArray& text, bool success)
{
    if (!success) return;
    if (Parse(text)) Merge();
}

bool TNavigateManager::Parse(const QByteArray& text)
{
    // The total is shown as soon as the call is read, before its categories are checked.
    const std::optional<QString> total = HallListTotal(text);
    if (!total) return false;
    // The total is shown even when the items below fail to parse.
    if (FCountLabel) FCountLabel->setText(*total);
    THallList list;
    if (!ParseHallList(text, list)) return false;
    // FIncoming is replaced only after a full parse.
    FIncoming = std::move(list.Items);
    return true;
}

void TNavigateManager::ShowItem(TNavigateItem& item)
{
    QListWidgetItem* li = item.ListItem;
    li->setText(item.Name);
    li->setData(Qt::UserRole, NavigateDescription(item.Count));
    // ImageId counts from 1, the picture index from 0: ImageId 3 shows picture 2.
    li->setData(Qt::UserRole + 1, item.ImageId - 1);
    li->setIcon(FPictures.Pixmap(item.ImageId - 1));
}

void TNavigateManager::Merge()
{
    // An empty answer leaves the shown list untouched instead of removing every item.
    if (FIncoming.empty()) return;
    for (std::size_t i = 0; i < FIncoming.size(); ++i) {
        TNavigateItem& in = FIncoming[i];
        auto known = std::find_if(FCurrent.begin(), FCurrent.end(),
                                  [&](const TNavigateItem& c) { return c.ItemId == in.ItemId; });
        if (known == FCurrent.end()) {
            TNavigateItem item = in;
            item.ListItem = new QListWidgetItem(FList);
            ShowItem(item);
            // A new item goes at its position in the answer, capped at the list's end: with two
            // known items, a new one at 5 is appended.
            FCurrent.insert(FCurrent.begin() + static_cast<std::ptrdiff_t>(std::min(i, FCurrent.size())),
                            std::move(item));
        } else {
            // KindId is copied but does not count as a change, since ShowItem does not show it.
            const bool changed = known->Name != in.Name || known->ImageId != in.ImageId ||
                                 known->Count != in.Count || known->Url != in.Url;
            known->Name = in.Name;
            known->ImageId = in.ImageId;
            known->Count = in.Count;
            known->Url = in.Url;
            known->KindId = in.KindId;
            if (changed) ShowItem(*known);
        }
    }
    for (auto it = FCurrent.begin(); it != FCurrent.end();) {
        const bool kept = std::any_of(FIncoming.begin(), FIncoming.end(),
                                      [&](const TNavigateItem& in) { return in.ItemId == it->ItemId; });
        if (kept) {
            ++it;
        } else {
            // Deleting the QListWidgetItem also takes it out of the list widget.
            delete it->ListItem;
            it = FCurrent.erase(it);
        }
    }
    FIncoming.clear();
}

const TNavigateItem* TNavigateManager::ItemOf(const QListWidgetItem* listItem) const
{
    // Linear search by pointer; entries not in FCurrent give null.
    if (!listItem) return nullptr;
    for (const TNavigateItem& item : FCurrent)
        if (item.ListItem == listItem) return &item;
    return nullptr;
}
