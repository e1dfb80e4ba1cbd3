#pragma once
// The analysis core's user interface for the desktop program. The core calls
// it from the thread that performs the run and from the four chain threads at
// once; windows live on the GUI thread only. So every progress window is
// created there (the caller waits until it is shown), its texts follow it in
// order as queued tasks, and a message box blocks its caller until the user
// has dismissed it. Called on the GUI thread itself, everything happens
// directly, as in a single-threaded program.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "base/user_interface.h"
#include "win32/dialogs.h"
#include "win32/gui_thread_tasks.h"

namespace ordomega::win32 {

class Win32UserInterface : public UserInterface {
public:
    // Must be built on the GUI thread; the dialogs must outlive it.
    explicit Win32UserInterface(Dialogs& dialogs);

    std::unique_ptr<ProgressWindow> OpenProgress() override;
    void ProcessEvents() override;
    void ShowMessageBox(const std::string& text) override;
    bool StopRequested() const override { return stop_.load(); }

    void RequestStop() { stop_.store(true); }

    // Runs task on the GUI thread and returns when it has finished.
    void RunOnGuiThread(const std::function<void()>& task) { tasks_.RunAndWait(task); }
    // Queues task for the GUI thread and returns at once; tasks run in the
    // order they were queued.
    void PostToGuiThread(std::function<void()> task) { tasks_.Post(std::move(task)); }
    bool OnGuiThread() const { return tasks_.OnGuiThread(); }

private:
    Dialogs& dialogs_;
    GuiThreadTasks tasks_;
    std::atomic<bool> stop_{false};
};

}  // namespace ordomega::win32
