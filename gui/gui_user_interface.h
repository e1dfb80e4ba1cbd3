#pragma once
// The analysis core's user interface for the desktop program. The core calls
// it from the thread that performs the run and from the four chain threads at
// once; Qt widgets live on the GUI thread only. So every progress window is
// created there (the caller waits until it is shown), its texts follow it in
// order as queued tasks, and a message box blocks its caller until the user
// has dismissed it. Called on the GUI thread itself, everything happens
// directly, as in a single-threaded program.

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "gui/dialogs.h"
#include "gui/gui_task_queue.h"
#include "base/user_interface.h"

namespace ordomega {

class GuiUserInterface : public QObject, public UserInterface {
    Q_OBJECT
public:
    // Must be built on the GUI thread; the dialogs must outlive it.
    explicit GuiUserInterface(Dialogs& dialogs, QObject* parent = nullptr);

    std::unique_ptr<ProgressWindow> OpenProgress() override;
    void ProcessEvents() override;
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
    void PostToGuiThread(std::function<void()> task);
    bool OnGuiThread() const;

private:
    Dialogs& dialogs_;
    GuiTaskQueue tasks_;
    std::atomic<bool> stop_{false};
    std::atomic<int> opened_{0};
};

}  // namespace ordomega
