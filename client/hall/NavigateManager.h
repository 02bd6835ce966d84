// The hall's category list: fetched every 30 s on a worker thread from the
// hall list address, parsed from its "response({...})" document and merged
// into the list control so that known categories keep their place.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <cstdint>
#include <functional>
#include <vector>

#include "client/hall/HallListDocument.h"

class QLabel;
class QListWidget;
class TImageList;

// Performs the GETs: sleeps until woken, fetches FetchUrl, hands the result
// to the GUI thread and waits there until it was taken.
class TThrdHTTP : public QThread {
    Q_OBJECT

public:
    using TOnDone = std::function<void(const QByteArray& text, bool success)>;

    explicit TThrdHTTP(QObject* parent = nullptr);
    ~TThrdHTTP() override;

    void SetFetchUrl(const QString& url);
    void SetOnDone(TOnDone onDone) { FOnDone = std::move(onDone); }
    // Wakes the worker (it fetches when FetchUrl is set).
    void Wake();
    // Asks the worker to end and waits for it.
    void Stop();

protected:
    void run() override;

private:
    QMutex FLock;
    QWaitCondition FWake;
    QString FFetchUrl;
    bool FWoken = false;
    bool FStop = false;
    bool FHandedOver = false;
    TOnDone FOnDone;
    QObject* FGuiTarget;
};

class TNavigateManager : public QObject {
    Q_OBJECT

public:
    TNavigateManager(QListWidget* list, QLabel* countLabel, const TImageList& pictures, QString url,
                     QObject* parent = nullptr);
    ~TNavigateManager() override;

    void Start();
    void Refresh();
    // On the GUI thread with the fetched text.
    void OnFetched(const QByteArray& text, bool success);
    bool Parse(const QByteArray& text);
    void Merge();

    const std::vector<TNavigateItem>& Items() const { return FCurrent; }
    // The category shown by a list item, or nullptr.
    const TNavigateItem* ItemOf(const QListWidgetItem* listItem) const;
    QTimer& Timer() { return FTimer; }

private:
    void ShowItem(TNavigateItem& item);

    QListWidget* FList;
    QLabel* FCountLabel;
    const TImageList& FPictures;
    QString FUrl;
    QTimer FTimer;
    std::vector<TNavigateItem> FCurrent;
    std::vector<TNavigateItem> FIncoming;
    TThrdHTTP* FWorker;
};
