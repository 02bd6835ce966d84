// The update window: downloads the updater from the service on the engine
// library's download service, shows size, progress and speed, then fetches
// the updater's signature from beside it and starts the updater only when the
// signature verifies against the program's update key; otherwise the file is
// deleted and the window says why.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class TDownloadServiceHelper;
class TgQuenry;

class TfrmDownload : public QDialog {
    Q_OBJECT

public:
    TfrmDownload(TgQuenry& quenry, QWidget* owner);
    ~TfrmDownload() override;

    // The address fetched (the update address by default) and the file
    // started afterwards (the program folder's "update.exe"). The signature
    // is fetched from the address followed by ".sig".
    void SetAddress(const QString& url) { FUrl = url; }
    const QString& Address() const { return FUrl; }
    const QString& TargetFile() const { return FTarget; }
    // How the updater is started (tests replace it); true when it started.
    void SetStarter(std::function<bool(const QString&)> starter) { FStarter = std::move(starter); }
    bool Finished() const { return FFinished; }
    uint32_t TaskId() const { return FTaskId; }
    const QString& SignatureFile() const { return FSignatureFile; }

    QLabel* lbTaskName;
    QLabel* lbSize;
    QLabel* lbProgress;
    QLabel* lbSpeed;
    QProgressBar* pbDownload;
    QPushButton* btnCancel;
    QPushButton* btnCancelAll;
    QLabel* imgDownload;
    QTimer tmrSpeed;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void tmrSpeedTimer();
    void OnBegin(int64_t total);
    void OnProgress(int64_t count);
    void OnComplete();
    void OnFailed();
    void FetchSignature();
    void CheckAndStart();
    void Refuse(const QString& reason);

    TgQuenry& FQuenry;
    std::unique_ptr<TDownloadServiceHelper> FHelper;
    QMovie* FMovie = nullptr;
    QString FUrl;
    QString FTarget;
    QString FSignatureFile;
    std::function<bool(const QString&)> FStarter;
    uint32_t FTaskId = 0;
    uint32_t FSignatureTaskId = 0;
    int64_t FTotal = 0;
    int64_t FCount = 0;
    int64_t FLastCount = 0;
    bool FFinished = false;
    bool FStarted = false;
};

// Makes the downloaded updater executable and starts it detached.
bool StartUpdater(const QString& path);
