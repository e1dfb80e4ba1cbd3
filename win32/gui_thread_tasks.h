#pragma once
// The ordered task queue of the Windows desktop program: a message posted to
// a hidden window of the GUI thread wakes its message loop, which then runs
// the queued tasks. Modal loops (message boxes, file dialogs) dispatch these
// messages too, so tasks run while a dialog is open, still in order.

#include <windows.h>

#include "desktop/ordered_task_queue.h"

namespace ordomega::win32 {

class GuiThreadTasks : public OrderedTaskQueue {
public:
    // Must be built on the GUI thread.
    GuiThreadTasks();
    ~GuiThreadTasks() override;

protected:
    void Wake() override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
};

}  // namespace ordomega::win32
