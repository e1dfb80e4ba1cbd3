#pragma once
// The analysis core's user interface for the desktop programs, apart from
// the window toolkit. The core calls it from the thread that performs the
// run and from the four chain threads at once; windows live on the GUI
// thread only. So every progress window is created there (the caller waits
// until it is shown), its texts follow it in order as queued tasks, and a
// message box blocks its caller until the user has dismissed it. Called on
// the GUI thread itself, everything happens directly, as in a
// single-threaded program.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/user_interface.h"
#include "desktop/dialogs.h"
#include "desktop/ordered_task_queue.h"

namespace ordomega {

// One progress window of the toolkit, used on the GUI thread only.
// Destroying it closes the window.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    // The prefix becomes str followed by ": ".
    virtual void SetMsg(const std::string& str) = 0;
    // Shows the prefix followed by s, repaints at once and then processes
    // the GUI thread's pending events.
    virtual void ShowMessage(const std::string& s) = 0;
    // The same without processing events: for texts delivered by the
    // running event loop itself.
    virtual void Display(const std::string& s) = 0;
};

class DesktopUserInterface : public UserInterface {
public:
    std::unique_ptr<ProgressWindow> OpenProgress() override;
    void ShowMessageBox(const std::string& text) override;
    bool StopRequested() const override { return stop_.load(); }

    void RequestStop() { stop_.store(true); }
    void ClearStop() { stop_.store(false); }
    // Progress windows opened so far.
    int OpenedWindows() const { return opened_.load(); }

    // Runs task on the GUI thread and returns when it has finished.
    void RunOnGuiThread(const std::function<void()>& task);
    // Queues task for the GUI thread and returns at once; tasks run in the
    // order they were queued.
    void PostToGuiThread(std::function<void()> task) { tasks_->Post(std::move(task)); }
    bool OnGuiThread() const { return std::this_thread::get_id() == guiThread_; }

protected:
    // Must be built on the GUI thread; the dialogs must outlive it.
    DesktopUserInterface(Dialogs& dialogs, std::unique_ptr<OrderedTaskQueue> tasks);
    // On the GUI thread: creates and shows one progress window. The window
    // is shown before the caller goes on, so its first showing has emptied
    // the prefix before the caller's SetMsg arrives.
    virtual std::unique_ptr<ProgressView> NewProgressView() = 0;

private:
    Dialogs& dialogs_;
    std::unique_ptr<OrderedTaskQueue> tasks_;
    const std::thread::id guiThread_ = std::this_thread::get_id();
    std::atomic<bool> stop_{false};
    std::atomic<int> opened_{0};
};

}  // namespace ordomega
