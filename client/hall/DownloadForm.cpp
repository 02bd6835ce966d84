/*
 * Drives one update download through the engine's download service. The constructor builds the
 * window and opens the helper, the first show starts the updater download, and event() routes the
 * service's events by task id. Completion starts a second download for the signature. When that
 * one ends, either way, CheckAndStart verifies the updater, deletes the signature file, and then
 * either runs the updater and accepts or deletes it and reports why. FFinished marks either
 * outcome, so closing no longer asks for confirmation.
 */
#include "client/hall/DownloadForm.h"

#include <algorithm>

#include <QBuffer>
#include <QFileInfo>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/context/DownloadServiceHelper.h"
#include "client/security/UpdateSignature.h"
#include "client/gui/Dialogs.h"
#include "client/context/Quenry.h"
#include "shared/APIUtils.h"
#include "shared/ConstUtils.h"
#include "shared/DownloadInf.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

bool StartUpdater(const QString& path)
{
    // Only the owner's execute bit is added; the file's other permission bits keep their current
    // values.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    // Starts with no arguments, in the updater's own folder, independent of this process's
    // lifetime.
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

TfrmDownload::TfrmDownload(TgQuenry& quenry, QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      FQuenry(quenry),
      FHelper(std::make_unique<TDownloadServiceHelper>()),
      FUrl(FromGbk(ProtectedString(12))),
      FTarget(ProgramFolder() + QStringLiteral("update.exe")),
      FSignatureFile(ProgramFolder() + QStringLiteral("update.exe.sig")),
      FStarter(&StartUpdater)
{
    setWindowTitle(QStringLiteral("软件更新"));
    setStyleSheet(quenry.skinData1);

    imgDownload = new QLabel(this);
    imgDownload->setAlignment(Qt::AlignCenter);
    QByteArray gif;
    if (quenry.ResDll.LoadGif(gif, QStringLiteral("gifDownLoad"), QStringLiteral("GIF"))) {
        // The buffer is a child of the dialog, so it outlives the movie that reads the GIF from
        // it.
        auto* buffer = new QBuffer(this);
        buffer->setData(gif);
        FMovie = new QMovie(buffer, "GIF", this);
        imgDownload->setMovie(FMovie);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("任务名"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("大小(KB)"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("进度"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("速度(KB/S)"), this), 0, 3);
    lbTaskName = new QLabel(QStringLiteral("聊天室"), this);
    lbSize = new QLabel(this);
    lbProgress = new QLabel(this);
    lbSpeed = new QLabel(this);
    grid->addWidget(lbTaskName, 1, 0);
    grid->addWidget(lbSize, 1, 1);
    grid->addWidget(lbProgress, 1, 2);
    grid->addWidget(lbSpeed, 1, 3);

    pbDownload = new QProgressBar(this);
    pbDownload->setRange(0, 100);
    pbDownload->setValue(0);

    btnCancel = new QPushButton(QStringLiteral("取消更新"), this);
    btnCancelAll = new QPushButton(QStringLiteral("全部取消"), this);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(btnCancelAll, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnCancelAll);

    auto* top = new QHBoxLayout;
    top->addWidget(imgDownload);
    top->addLayout(grid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pbDownload);
    layout->addLayout(buttons);
    resize(460, 170);

    // With a one-second interval, each tick's byte difference is a per-second speed.
    tmrSpeed.setInterval(1000);
    connect(&tmrSpeed, &QTimer::timeout, this, &TfrmDownload::tmrSpeedTimer);

    // Only the helper is opened here; whether a service is available is asked when the window is
    // first shown.
    FHelper->Open();
}

TfrmDownload::~TfrmDownload()
{
    // Downloads still running when the window is destroyed are cancelled, provided the service is
    // still there.
    if (FHelper && FHelper->Service()) {
        if (FTaskId) FHelper->Service()->CancelDownload(FTaskId);
        if (FSignatureTaskId) FHelper->Service()->CancelDownload(FSignatureTaskId);
    }
    FHelper->Close();
}

void TfrmDownload::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (FMovie) FMovie->start();
    // The animation restarts on every show, but the download starts only on the first show.
    if (FStarted) return;
    FStarted = true;
    if (IDownLoadService* service = FHelper->Service()) {
        // The service takes GBK text for the file name, the destination folder and the address.
        const std::string file = ToGbk(QStringLiteral("update.exe"));
        const std::string folder = ToGbk(ProgramFolder());
        const std::string url = ToGbk(FUrl);
        FTaskId = service->StartDownload(this, MakePathBlock(file.c_str()), MakePathBlock(folder.c_str()),
                                         MakePathBlock(url.c_str()));
    } else {
        // With no service, the download is reported as failed at once.
        OnFailed();
    }
}

bool TfrmDownload::event(QEvent* event)
{
    if (event->type() != DownloadEventType) return QDialog::event(event);
    const auto* e = static_cast<const TDownloadEvent*>(event);
    // Signature events are matched first. A complete or failed one clears the id and runs the
    // check, so later events with that id fall through and are swallowed below.
    if (FSignatureTaskId && e->Param1() == FSignatureTaskId) {
        // A signature that could not be fetched counts as none.
        if (e->Message() == DownloadCompleteMessage || e->Message() == DownloadFailedMessage) {
            FSignatureTaskId = 0;
            CheckAndStart();
        }
        return true;
    }
    // Events of any other task are consumed with no effect.
    if (e->Param1() != FTaskId) return true;
    switch (e->Message()) {
    case DownloadBeginMessage: OnBegin(e->Param2()); break;
    case DownloadProgressMessage: OnProgress(e->Param2()); break;
    case DownloadCompleteMessage: OnComplete(); break;
    case DownloadFailedMessage: OnFailed(); break;
    default: break;
    }
    return true;
}

void TfrmDownload::OnBegin(int64_t total)
{
    FTotal = total;
    // Shown in thousands of bytes: a total of 2,500,000 bytes shows as 2500.
    lbSize->setText(QString::number(total / 1000));
    FLastCount = 0;
    tmrSpeed.start();
    // Shows the first speed reading at once instead of after the first second.
    tmrSpeedTimer();
}

void TfrmDownload::OnProgress(int64_t count)
{
    FCount = count;
    // Below 1000 bytes, FTotal / 1000 would be 0 and divide by zero, so the bar is left as it is.
    if (FTotal < 1000) return;
    // Worked in thousands to keep the product small: 1,250,000 of 2,500,000 gives 1250 * 100 /
    // 2500 = 50. The clamp keeps any overshoot within 0..100.
    const int64_t percent = (count / 1000) * 100 / (FTotal / 1000);
    pbDownload->setValue(static_cast<int>(std::clamp<int64_t>(percent, 0, 100)));
    lbProgress->setText(QString::number(pbDownload->value()) + QStringLiteral("% 正在下载"));
}

void TfrmDownload::tmrSpeedTimer()
{
    // Bytes since the last tick, in thousands: a count of 350,000 after 150,000 shows 200.
    lbSpeed->setText(QString::number((FCount - FLastCount) / 1000));
    FLastCount = FCount;
}

void TfrmDownload::OnComplete()
{
    // The speed stops updating once the main file is complete.
    tmrSpeed.stop();
    FetchSignature();
}

void TfrmDownload::FetchSignature()
{
    IDownLoadService* service = FHelper->Service();
    if (!service) {
        // Without a service no signature can be fetched, so the check runs with whatever signature
        // file is on disk.
        CheckAndStart();
        return;
    }
    const std::string file = ToGbk(QFileInfo(FSignatureFile).fileName());
    // The signature is saved next to the updater, in FSignatureFile's own folder.
    const std::string folder = ToGbk(QFileInfo(FSignatureFile).absolutePath() + QLatin1Char('/'));
    const std::string url = ToGbk(FUrl + QStringLiteral(".sig"));
    FSignatureTaskId = service->StartDownload(this, MakePathBlock(file.c_str()), MakePathBlock(folder.c_str()),
                                              MakePathBlock(url.c_str()));
}

void TfrmDownload::CheckAndStart()
{
    const TUpdateCheck check = CheckUpdateSignature(FTarget, FSignatureFile, UpdatePublicKey());
    // Removed before the result is acted on, so no signature file is left behind, whatever the
    // outcome.
    QFile::remove(FSignatureFile);
    switch (check) {
    case TUpdateCheck::Valid:
        // Marks the update as handled; Finished() reports it.
        FFinished = true;
        FStarter(FTarget);
        done(QDialog::Accepted);
        return;
    case TUpdateCheck::Unsigned:
        Refuse(QStringLiteral("下载的更新程序没有签名，已删除，没有运行。"));
        return;
    case TUpdateCheck::Invalid:
        Refuse(QStringLiteral("下载的更新程序签名不正确，可能已被篡改，已删除，没有运行。"));
        return;
    case TUpdateCheck::Unreadable:
        Refuse(QStringLiteral("无法校验下载的更新程序，已删除，没有运行。"));
        return;
    }
}

void TfrmDownload::Refuse(const QString& reason)
{
    // Nothing runs that the service did not sign; the member closes the window.
    QFile::remove(FTarget);
    // With FFinished set, closing the window afterwards needs no confirmation.
    FFinished = true;
    WriteLog("Update: " + reason.toStdString());
    lbProgress->setText(reason);
    lbProgress->setWordWrap(true);
    FQuenry.Dialogs().MessageBox(this, reason, QStringLiteral("软件更新"), TBoxIcon::Error);
}

void TfrmDownload::OnFailed()
{
    FQuenry.Dialogs().MessageBox(this, QStringLiteral("下载错误，请稍后再试！"), QStringLiteral("Error"),
                                 TBoxIcon::Error);
}

void TfrmDownload::reject()
{
    // Both cancel buttons call close(), and QDialog's close handling calls reject(); Escape also
    // lands here. Until there is an outcome, the member is asked first, and No keeps the window
    // and the download going.
    if (!FFinished && FQuenry.Dialogs().MessageBox(this, QStringLiteral("正在下载更新程序，您确定要退出？"),
                                                   QStringLiteral("提示"), TBoxIcon::Question, TBoxButtons::YesNo,
                                                   true) == BoxNo)
        return;
    // Both downloads are cancelled and the signature id is cleared, so a late signature event can
    // no longer start a check.
    if (FHelper->Service() && FTaskId) FHelper->Service()->CancelDownload(FTaskId);
    if (FHelper->Service() && FSignatureTaskId) FHelper->Service()->CancelDownload(FSignatureTaskId);
    FSignatureTaskId = 0;
    tmrSpeed.stop();
    QDialog::reject();
}
