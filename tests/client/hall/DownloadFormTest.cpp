// The update window on the engine library's download service, against an HTTP
// server on loopback.
#include "tests/client/app/ShellTestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "client/hall/DownloadForm.h"
#include "client/context/Quenry.h"
#include "tests/client/app/DevServerFixture.h"
#include "tests/client/security/TestUpdateKey.h"
#include "tests/engine/DownloadTestSupport.h"

namespace {

class DownloadFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialogs object is handed over to Quenry, so only a raw pointer is kept for reading
        // the boxes it recorded and for queueing answers; it stays valid while Quenry lives.
        Quenry = std::make_unique<TgQuenry>();
        auto dialogs = std::make_unique<TScriptedDialogs>();
        Dialogs = dialogs.get();
        Quenry->SetDialogs(std::move(dialogs));
        // Form holds a reference to *Quenry, so Form is declared after Quenry and is destroyed
        // before it.
        Form = std::make_unique<TfrmDownload>(*Quenry, nullptr);
        // The starter records the path and the file's size at the moment of starting instead of
        // running anything; returning true reports a successful start, so the size shows whether
        // the whole file was on disk by then.
        Form->SetStarter([this](const QString& path) {
            Started << path;
            StartedSize = QFileInfo(path).size();
            return true;
        });
    }

    TTempProgramFolder Folder;
    TTestHttpServer Server;
    std::unique_ptr<TgQuenry> Quenry;
    TScriptedDialogs* Dialogs = nullptr;
    std::unique_ptr<TfrmDownload> Form;
    QStringList Started;
    // -1 until the starter runs, so a size check can tell "never started" from an empty file.
    qint64 StartedSize = -1;
};

TEST_F(DownloadFormTest, DownloadsTheUpdaterShowsProgressAndStartsItWhole)
{
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("软件更新"));
    EXPECT_EQ(Form->lbTaskName->text(), QStringLiteral("聊天室"));
    EXPECT_EQ(Form->TargetFile(), Folder.Path(QStringLiteral("update.exe")));
    // Signed with the program's update key, served beside the file.
    const TTestKey key;
    // The public key is written as base64 under [Update] in Protected.ini, and the signature of
    // the same 300000-byte body is served at the file's path plus ".sig".
    Folder.Write(QStringLiteral("Protected.ini"),
                 "[Update]\r\nPublicKey=" + key.PublicKey().toBase64().toStdString() + "\r\n");
    Server.Serve("/file/300000.sig", key.Sign(TTestHttpServer::Body(300000)));
    Form->SetAddress(QString::fromLatin1(Server.Url("/file/300000")));
    Form->show();
    ASSERT_TRUE(WaitFor([&] { return !Started.isEmpty(); }));
    EXPECT_EQ(Started, QStringList{Folder.Path(QStringLiteral("update.exe"))});
    EXPECT_EQ(StartedSize, 300000);
    // The 300000-byte body shows as "300", so the size label counts thousands of bytes.
    EXPECT_EQ(Form->lbSize->text(), QStringLiteral("300"));
    EXPECT_EQ(Form->pbDownload->value(), 100);
    EXPECT_EQ(Form->lbProgress->text(), QStringLiteral("100% 正在下载"));
    EXPECT_TRUE(Form->Finished());
    EXPECT_EQ(Form->result(), QDialog::Accepted);
    // The speed timer must be stopped once the transfer has ended.
    EXPECT_FALSE(Form->tmrSpeed.isActive());
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(DownloadFormTest, FailedTransferShowsTheErrorAndStartsNothing)
{
    Form->SetAddress(QString::fromLatin1(Server.Url("/status/404")));
    Form->show();
    ASSERT_TRUE(WaitFor([&] { return !Dialogs->Boxes.empty(); }));
    EXPECT_EQ(Dialogs->Boxes[0].Text, QStringLiteral("下载错误，请稍后再试！"));
    EXPECT_EQ(Dialogs->Boxes[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(Dialogs->Boxes[0].Icon, TBoxIcon::Error);
    // Waits a little longer after the box, so a start that came late would still be caught.
    QTest::qWait(100);
    EXPECT_TRUE(Started.isEmpty());
    EXPECT_FALSE(QFile::exists(Folder.Path(QStringLiteral("update.exe"))));
}

TEST_F(DownloadFormTest, ClosingWhileDownloadingAsksFirst)
{
    Form->SetAddress(QString::fromLatin1(Server.Url("/stall")));
    Form->show();
    // Waits until the size is known, so that the transfer is under way before cancelling.
    ASSERT_TRUE(WaitFor([&] { return Form->lbSize->text() == QStringLiteral("10485"); }));

    // Answers are queued before the click and used in order; No keeps the window open and the
    // transfer running.
    Dialogs->Answers.push_back(BoxNo);
    Form->btnCancel->click();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, QStringLiteral("正在下载更新程序，您确定要退出？"));
    EXPECT_EQ(Dialogs->Boxes[0].Caption, QStringLiteral("提示"));
    EXPECT_EQ(Dialogs->Boxes[0].Buttons, TBoxButtons::YesNo);
    EXPECT_TRUE(Form->isVisible());

    Dialogs->Answers.push_back(BoxYes);
    // The second cancel button also asks; Yes closes the window as rejected.
    Form->btnCancelAll->click();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Form->result(), QDialog::Rejected);
    // The transfer stopped: nothing arrives and nothing starts.
    ASSERT_TRUE(WaitFor([&] { return Server.Closed("/stall") == 1; }));
    EXPECT_TRUE(Started.isEmpty());
    EXPECT_FALSE(QFile::exists(Folder.Path(QStringLiteral("update.exe"))));
}

// The updater starts only when its signature, fetched from beside it, verifies
// against the program's update key; a tampered or unsigned file is deleted and
// the window says why.
class SignedUpdateTest : public DownloadFormTest {
protected:
    void SetUp() override
    {
        DownloadFormTest::SetUp();
        // Each test here reads the key from Protected.ini, written after the base fixture has
        // built the form.
        Folder.Write(QStringLiteral("Protected.ini"),
                     "[Update]\r\nPublicKey=" + Key.PublicKey().toBase64().toStdString() + "\r\n");
    }
    // Downloads and waits until the updater started or the window refused it.
    void Download(const QString& url)
    {
        Form->SetAddress(url);
        Form->show();
        // Both outcomes end the wait: a started updater or any message box; the limit is 30000.
        ASSERT_TRUE(WaitFor([&] { return !Started.isEmpty() || !Dialogs->Boxes.empty(); }, 30000));
    }
    // A refusal must show the same reason in the box and in the progress label, remove both the
    // updater and its signature from disk, and leave the window open.
    void ExpectRefused(const QString& reason)
    {
        EXPECT_TRUE(Started.isEmpty());
        ASSERT_EQ(Dialogs->Boxes.size(), 1u);
        EXPECT_EQ(Dialogs->Boxes[0].Text, reason);
        EXPECT_EQ(Dialogs->Boxes[0].Icon, TBoxIcon::Error);
        EXPECT_EQ(Form->lbProgress->text(), reason);
        EXPECT_FALSE(QFile::exists(Form->TargetFile()));
        EXPECT_FALSE(QFile::exists(Form->SignatureFile()));
        EXPECT_TRUE(Form->isVisible());
        // Nothing is downloading any more: closing asks nothing.
        Form->btnCancel->click();
        EXPECT_EQ(Dialogs->Boxes.size(), 1u);
        EXPECT_FALSE(Form->isVisible());
    }

    const TTestKey Key;
};

TEST_F(SignedUpdateTest, ATamperedUpdaterIsDeletedAndNotStarted)
{
    QByteArray tampered = TTestHttpServer::Body(200000);
    // Flipping bit 0x20 of byte 1234 makes the served file differ by one bit from the body the
    // signature was made over.
    tampered[1234] = static_cast<char>(tampered[1234] ^ 0x20);
    Server.Serve("/bad/update.exe", tampered);
    Server.Serve("/bad/update.exe.sig", Key.Sign(TTestHttpServer::Body(200000)));
    Download(QString::fromLatin1(Server.Url("/bad/update.exe")));
    ExpectRefused(QStringLiteral("下载的更新程序签名不正确，可能已被篡改，已删除，没有运行。"));
}

TEST_F(SignedUpdateTest, AnUnsignedUpdaterIsDeletedAndNotStarted)
{
    Server.Serve("/plain/update.exe", TTestHttpServer::Body(200000));
    Download(QString::fromLatin1(Server.Url("/plain/update.exe")));
    // The window asked exactly once for the signature beside the file; the server has none to
    // give, so the file counts as unsigned.
    EXPECT_EQ(Server.Requests("/plain/update.exe.sig"), 1);
    ExpectRefused(QStringLiteral("下载的更新程序没有签名，已删除，没有运行。"));
}

// devserver signs its updater with the demo key of a new data folder, whose public
// half is the program's built-in key.
TEST_F(DownloadFormTest, TheUpdaterOfDevserverVerifiesWithTheBuiltInKey)
{
    TDevServer server;
    // On failure the dev server's output is printed to show why it did not start.
    ASSERT_TRUE(server.Running()) << server.Output().toStdString();
    Form->SetAddress(server.WebBase() + QStringLiteral("update/update.exe"));
    Form->show();
    ASSERT_TRUE(WaitFor([&] { return !Started.isEmpty() || !Dialogs->Boxes.empty(); }, 30000));
    // The streamed text is built only when the check fails, that is when a box exists, so Boxes[0]
    // is then in range.
    EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes[0].Text.toStdString();
    EXPECT_EQ(Started, QStringList{Folder.Path(QStringLiteral("update.exe"))});
}

}  // namespace
