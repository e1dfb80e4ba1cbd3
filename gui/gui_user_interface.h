#pragma once
// The analysis core's user interface for the Qt desktop program: the shared
// desktop bridge (desktop/desktop_user_interface.h) with Qt's progress
// windows and event loop.

#include "desktop/desktop_user_interface.h"
#include "desktop/dialogs.h"

namespace ordomega {

class GuiUserInterface : public DesktopUserInterface {
public:
    // Must be built on the GUI thread; the dialogs must outlive it.
    explicit GuiUserInterface(Dialogs& dialogs);

    void ProcessEvents() override;

protected:
    std::unique_ptr<ProgressView> NewProgressView() override;
};

}  // namespace ordomega
