#include "win32/gui_thread_tasks.h"

#include <stdexcept>

#include "win32/program_windows.h"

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

GuiThreadTasks::~GuiThreadTasks() { DetachAndDestroy(window_); }

LRESULT CALLBACK GuiThreadTasks::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<GuiThreadTasks>(window, message, lParam);
    if (message == kRunTasks) {
        if (self != nullptr) self->RunQueued();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// One wake-up per task, so that a modal loop opened by a task still gets
// woken for the tasks queued after it.
void GuiThreadTasks::Wake() { PostMessageW(window_, kRunTasks, 0, 0); }

}  // namespace ordomega::win32
