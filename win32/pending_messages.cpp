#include "win32/pending_messages.h"

#include <windows.h>

namespace ordomega::win32 {

void ProcessPendingMessages() {
    MSG pending;
    while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) {
        if (pending.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(pending.wParam));  // for the main loop
            break;
        }
        TranslateMessage(&pending);
        DispatchMessageW(&pending);
    }
}

}  // namespace ordomega::win32
