/*
 * Opens the two audio and video settings windows, each working with a TAVWindowsContext built from
 * the media hub. The expert window is a child of the room window, found again by its object name
 * so a room window has at most one, and it deletes itself together with its context when closed.
 * The wizard runs modally, and a static guard turns a second request into raising the one already
 * open.
 */
#include "client/avsettings/AVSettingsWindows.h"

#include <QPointer>

#include <memory>

#include "client/avsettings/AVWindowsContext.h"
#include "client/avsettings/AVWizardForm.h"
#include "client/avsettings/ExpertSettingsForm.h"

namespace {

struct TContextHolder {
    std::unique_ptr<TAVWindowsContext> Context;
};

// The settings window with the context it works with; the holder comes first, so the context
// is made before the window and goes after it.
class TOwnedExpertSettings : private TContextHolder, public TfrmExpertSettings {
public:
    // Construction follows the order of the base list: TContextHolder is initialized first, so
    // *Context is valid when TfrmExpertSettings receives it, and it is destroyed after the window.
    TOwnedExpertSettings(TMediaHub& hub, QWidget* parent)
        : TContextHolder{std::make_unique<TAVWindowsContext>(hub)}, TfrmExpertSettings(*Context, parent)
    {
    }
};

}  // namespace

void OpenExpertSettings(TMediaHub& hub, QWidget* roomWindow)
{
    static const char* name = "solvane_expert_settings";
    auto* window = roomWindow ? roomWindow->findChild<TfrmExpertSettings*>(QLatin1String(name), Qt::FindDirectChildrenOnly)
                              : nullptr;
    if (!window) {
        window = new TOwnedExpertSettings(hub, roomWindow);
        window->setObjectName(QLatin1String(name));
        window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

bool RunAVWizard(TMediaHub& hub, QWidget* parent)
{
    // The QPointer turns null once the wizard on the stack below is destroyed after exec returns,
    // so the next call opens a new one.
    static QPointer<TAVWizardForm> running;  // one for the program
    if (running) {
        running->raise();
        running->activateWindow();
        return false;
    }
    TAVWindowsContext context(hub);
    TAVWizardForm wizard(context, parent);
    running = &wizard;
    return wizard.exec() == QDialog::Accepted;
}
