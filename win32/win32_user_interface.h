#pragma once
// The analysis core's user interface for the Windows desktop program: the
// shared desktop bridge (desktop/desktop_user_interface.h) with the
// system's progress windows and message loop.

#include "desktop/desktop_user_interface.h"
#include "desktop/dialogs.h"

namespace ordomega::win32 {

class Win32UserInterface : public DesktopUserInterface {
public:
    // Must be built on the GUI thread; the dialogs must outlive it.
    explicit Win32UserInterface(Dialogs& dialogs);

    void ProcessEvents() override;

protected:
    std::unique_ptr<ProgressView> NewProgressView() override;
};

}  // namespace ordomega::win32
