// Takes the pictures of the README: the login window, the hall after a
// sign-in, the personal bank opened from the hall and the seal window, drawn
// offscreen against a running devserver. Usage:
//   client_screenshots <output folder> [account] [password]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <functional>

#include "client/bank/PersonBankForm.h"
#include "client/seals/SealForm.h"
#include "client/gui/Dialogs.h"
#include "client/hall/HallForm.h"
#include "client/hall/LoginExchange.h"
#include "client/hall/LoginForm.h"
#include "client/context/PasswordVault.h"
#include "client/context/Quenry.h"
#include "client/context/WebPages.h"
#include "client/screenshots/ToolSupport.h"
#include "shared/ProgramFolder.h"

namespace {

// Returns whether the grab was written and prints either outcome; main combines the results so one
// failure does not stop the later pictures.
bool Save(QWidget* w, const QString& path)
{
    const bool ok = w->grab().save(path);
    std::fprintf(stderr, "client_screenshots: %s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    RegisterWebSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Checked after QApplication has taken out its own options; the account and password fall back
    // to the demo member 10001.
    if (argc < 2) {
        std::fprintf(stderr, "usage: client_screenshots <output folder> [account] [password]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString account = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("10001");
    const QString password = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("pass10001");
    QDir().mkpath(out);

    TgQuenry quenry;
    // Every box is printed and answered with BoxNo instead of being shown.
    quenry.SetDialogs(std::make_unique<TPrintedDialogs>("client_screenshots", BoxNo));
    quenry.SetVault(std::make_unique<TNoVault>());
    if (!quenry.skinData1.isEmpty()) app.setStyleSheet(quenry.skinData1);
    // The hall exists before the login window, which is given it; SetLoginWindow then links them
    // the other way.
    TfrmHall hall(quenry, {}, QDir::tempPath());
    TfrmLogin login(quenry, hall);
    hall.SetLoginWindow(&login);

    login.show();
    login.cbbUserID->setEditText(account);
    login.edtPassword->setText(password);
    Settle(2500);  // the banner page
    bool ok = Save(&login, out + QStringLiteral("/login.png"));

    login.btnLoginClick();
    // The wait ends on success, or as soon as the login is no longer pending; the second test
    // tells a failed or timed-out sign-in from a real one, and login.png has already been written
    // by then.
    if (!Wait([&] { return hall.SignedIn() || !hall.Exchange().LoginPending(); }, 20000) || !hall.SignedIn()) {
        std::fprintf(stderr, "client_screenshots: the sign-in did not succeed; no picture of the hall\n");
        return 1;
    }
    login.hide();
    hall.ShowHall();
    // The result is ignored; the hall is captured even if the navigation list or the page is still
    // loading after 15 seconds.
    Wait([&] { return hall.lstNavigate->count() > 0 && !hall.wbHall->page()->isLoading(); }, 15000);
    Settle(1500);
    // Save comes first in the && so it runs even when an earlier picture failed.
    ok = Save(&hall, out + QStringLiteral("/hall.png")) && ok;

    // The bank from the hall's "银行", after the member typed the password.
    hall.btnPersonBank->click();
    // The click has to create the bank as a child of the hall for findChild to find it; a null
    // result leads to the else branch.
    auto* bank = hall.findChild<TfrmPersonBank*>();
    const QString done = QStringLiteral("您请求的操作已经成功完成！");
    // The password field must be enabled and the form idle before typing, or the refresh below
    // would meet a busy form.
    if (bank && Wait([&] { return bank->edtPassword->isEnabled() && !bank->Busy(); }, 15000)) {
        bank->edtPassword->setText(password);
        bank->Refresh();
        // Success is recognised only by the status text matching done exactly; on a timeout the
        // picture is still taken.
        Wait([&] { return bank->lbStatus->text() == done; }, 15000);
        bank->edtAmount->setText(QStringLiteral("10000"));
        Settle(300);
        ok = Save(bank, out + QStringLiteral("/bank.png")) && ok;
        bank->close();
    } else {
        std::fprintf(stderr, "client_screenshots: the bank did not answer; no picture of it\n");
        ok = false;
    }
    hall.hide();

    // The seal window with the shipped seals, for another member.
    quenry.Seals.LoadSeals(ProgramFolder() + QStringLiteral("Seal/"));
    // TfrmSeal takes its records by value, so the loaded records are copied out and then moved in.
    std::vector<TSealRecord> seals;
    for (const TSealRecord* seal : quenry.Seals.Seals()) seals.push_back(*seal);
    TfrmSeal seal(nullptr, std::move(seals), quenry.imgSeal, quenry.Dialogs());
    seal.SetTarget(10006, QStringLiteral("小蓝"));
    seal.show();
    Settle(300);
    ok = Save(&seal, out + QStringLiteral("/seal.png")) && ok;
    return ok ? 0 : 1;
}
