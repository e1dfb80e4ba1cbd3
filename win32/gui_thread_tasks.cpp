#include "win32/gui_thread_tasks.h"

#include <condition_variable>
#include <exception>
#include <stdexcept>

namespace ordomega::win32 {

namespace {

constexpr UINT kRunTasks = WM_APP + 1;
constexpr wchar_t kClassName[] = L"OrdomegaGuiThreadTasks";

}  // namespace

GuiThreadTasks::GuiThreadTasks() : guiThread_(GetCurrentThreadId()) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);  // fails harmlessly when already registered
    // A message-only window: never shown, only receives the wake-up messages.
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    if (window_ == nullptr) throw std::runtime_error("The program cannot create its task window.");
}

GuiThreadTasks::~GuiThreadTasks() { DestroyWindow(window_); }

LRESULT CALLBACK GuiThreadTasks::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    if (message == kRunTasks) {
        auto* self = reinterpret_cast<GuiThreadTasks*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr) self->Drain();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void GuiThreadTasks::Post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // One wake-up per task, so that a modal loop opened by a task still
    // gets woken for the tasks queued after it.
    PostMessageW(window_, kRunTasks, 0, 0);
}

void GuiThreadTasks::RunAndWait(const std::function<void()>& task) {
    if (OnGuiThread()) {
        task();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::exception_ptr failure;
    Post([&] {
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock<std::mutex> lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
    if (failure) std::rethrow_exception(failure);
}

void GuiThreadTasks::Drain() {
    // One task at a time: a task may open a modal dialog, whose own message
    // loop then runs the tasks queued meanwhile, still in order.
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        try {
            task();
        } catch (...) {
            // No exception may cross the window procedure; the posted tasks
            // (window texts) have nobody to report it to.
        }
    }
}

}  // namespace ordomega::win32
