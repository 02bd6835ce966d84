// The update window on the engine library's download service, against an HTTP
// server on loopback.
#include "tests/client/ShellTestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "client/shell/DownloadForm.h"
#include "client/shell/Quenry.h"
#include "tests/shared/DownloadTestSupport.h"

namespace {

// Each test gets a fresh program folder and loopback HTTP server; the scripted dialogs record
// message boxes instead of showing them, and the starter records the path it would run instead of
// running it.
class DownloadFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Quenry = std::make_unique<TgQuenry>();
        auto dialogs = std::make_unique<TScriptedDialogs>();
        Dialogs = dialogs.get();
        Quenry->SetDialogs(std::move(dialogs));
        Form = std::make_unique<TfrmDownload>(*Quenry, nullptr);
        Form->SetStarter([this](const QString& path) {
            Started << path;
            // The size is taken when the form starts the file, so the test can check it was
            // complete by then.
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
    qint64 StartedSize = -1;
};

TEST_F(DownloadFormTest, DownloadsTheUpdaterShowsProgressAndStartsItWhole)
{
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("软件更新"));
    EXPECT_EQ(Form->lbTaskName->text(), QStringLiteral("聊天室"));
    EXPECT_EQ(Form->TargetFile(), Folder.Path(QStringLiteral("update.exe")));
    Form->SetAddress(QString::fromLatin1(Server.Url("/file/300000")));
    Form->show();
    ASSERT_TRUE(WaitFor([&] { return !Started.isEmpty(); }));
    EXPECT_EQ(Started, QStringList{Folder.Path(QStringLiteral("update.exe"))});
    EXPECT_EQ(StartedSize, 300000);
    // The size label shows the byte count divided by 1000: 300000 bytes give "300".
    EXPECT_EQ(Form->lbSize->text(), QStringLiteral("300"));
    EXPECT_EQ(Form->pbDownload->value(), 100);
    EXPECT_EQ(Form->lbProgress->text(), QStringLiteral("100% 正在下载"));
    EXPECT_TRUE(Form->Finished());
    EXPECT_EQ(Form->result(), QDialog::Accepted);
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
    // Waits a further 100 ms after the error box so a late start would still be caught.
    QTest::qWait(100);
    EXPECT_TRUE(Started.isEmpty());
    EXPECT_FALSE(QFile::exists(Folder.Path(QStringLiteral("update.exe"))));
}

TEST_F(DownloadFormTest, ClosingWhileDownloadingAsksFirst)
{
    Form->SetAddress(QString::fromLatin1(Server.Url("/stall")));
    Form->show();
    ASSERT_TRUE(WaitFor([&] { return Form->lbSize->text() == QStringLiteral("10485"); }));

    // Answers are queued before the click; this first No keeps the window open and the transfer
    // running.
    Dialogs->Answers.push_back(BoxNo);
    Form->btnCancel->click();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, QStringLiteral("正在下载更新程序，您确定要退出？"));
    EXPECT_EQ(Dialogs->Boxes[0].Caption, QStringLiteral("提示"));
    EXPECT_EQ(Dialogs->Boxes[0].Buttons, TBoxButtons::YesNo);
    EXPECT_TRUE(Form->isVisible());

    Dialogs->Answers.push_back(BoxYes);
    // The other cancel button asks the same question; Yes closes the form as rejected.
    Form->btnCancelAll->click();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Form->result(), QDialog::Rejected);
    // The transfer stopped: nothing arrives and nothing starts.
    ASSERT_TRUE(WaitFor([&] { return Server.Closed("/stall") == 1; }));
    EXPECT_TRUE(Started.isEmpty());
    EXPECT_FALSE(QFile::exists(Folder.Path(QStringLiteral("update.exe"))));
}

}  // namespace
