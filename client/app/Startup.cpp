#include "client/app/Startup.h"

#include <QCoreApplication>

#include <memory>

#include "client/desktop/QtTranslations.h"
#include "client/desktop/WebProcesses.h"
#include "client/desktop/WebWarmer.h"
#include "client/web/SecureScheme.h"
#include "client/hall/HallForm.h"
#include "client/hall/LoginForm.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "client/app/ShellApplication.h"
#include "client/context/WebPages.h"
#include "shared/APIUtils.h"

// The engine library's export, bound when the program loads: the program does
// not start without the library.
extern "C" void SetApplication(void* application);

int RunClient(int argc, char** argv)
{
    // 1. Before any window: errors that end the program reach the log, and
    //    the browser's schemes and shared contexts are set up.
    DebugLine("Client starting");
    TShellApplication::InstallTerminateHandler();
    RegisterWebSchemes();
    RegisterSecureWebScheme();
    ShareWebRenderers();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // 2. The application object. Windows own their taskbar buttons; the hall
    //    is the last window, so closing it ends the loop.
    TShellApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Solvane"));
    InstallQtTranslations(app);
    SetApplication(&app);

    int result = 0;
    {
        // 3. The program context.
        TgQuenry quenry;
        if (!quenry.skinData1.isEmpty()) app.setStyleSheet(quenry.skinData1);

        // 4. The hall, hidden: it owns the login connection.
        TfrmHall hall(quenry);
        // Each room chosen in the hall opens in a room window of its own.
        hall.SetRoomFactory(TfrmRoom::Factory());
        // 5. The login window.
        TfrmLogin login(quenry, hall);
        hall.SetLoginWindow(&login);

        // 7. Signed in: the hall shows and the loop runs until it closes.
        if (login.exec() == 1) {
            hall.ShowHall();
            // While the hall is idle, the page process of the room windows starts.
            TWebWarmer warmer(quenry.ChatProfile());
            result = app.exec();
        }
        // Leaving the scope closes every window before the context goes.
    }
    SetApplication(nullptr);
    DebugLine("Client ended");
    return result;
}
