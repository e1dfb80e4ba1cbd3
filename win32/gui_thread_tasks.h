#pragma once
// Hands work from any thread to the GUI thread, in order. The tasks wait in
// a queue guarded by a standard mutex; a message posted to a hidden window
// of the GUI thread wakes its message loop, which runs them. Modal loops
// (message boxes, file dialogs) dispatch these messages too, so tasks run
// while a dialog is open, still in order.

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

namespace ordomega::win32 {

class GuiThreadTasks {
public:
    // Must be built on the GUI thread.
    GuiThreadTasks();
    ~GuiThreadTasks();
    GuiThreadTasks(const GuiThreadTasks&) = delete;
    GuiThreadTasks& operator=(const GuiThreadTasks&) = delete;

    // Queues task and returns at once.
    void Post(std::function<void()> task);
    // Runs task on the GUI thread and returns when it has run; rethrows what
    // it threw. Called on the GUI thread itself, runs it directly.
    void RunAndWait(const std::function<void()>& task);
    bool OnGuiThread() const { return GetCurrentThreadId() == guiThread_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Drain();

    DWORD guiThread_;
    HWND window_ = nullptr;
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace ordomega::win32
