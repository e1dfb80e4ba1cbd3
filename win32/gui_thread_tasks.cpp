#include "win32/gui_thread_tasks.h"

#include <stdexcept>

namespace ordomega::win32 {

namespace {

constexpr UINT kRunTasks = WM_APP + 1;
constexpr wchar_t kClassName[] = L"OrdomegaGuiThreadTasks";

}  // namespace

GuiThreadTasks::GuiThreadTasks() {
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
        if (self != nullptr) self->RunQueued();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// One wake-up per task, so that a modal loop opened by a task still gets
// woken for the tasks queued after it.
void GuiThreadTasks::Wake() { PostMessageW(window_, kRunTasks, 0, 0); }

}  // namespace ordomega::win32
