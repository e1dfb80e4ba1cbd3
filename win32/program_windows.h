#pragma once
// The windows of the program and the objects behind them: each object is
// given to CreateWindowExW as the creation parameter of its window and kept
// in the window's user data from the first message on, so that the window
// procedure finds it.

#include <windows.h>

namespace ordomega::win32 {

// Registers the class of a top-level window of the program: the arrow
// cursor, the dialog background and the program's icon. A class registered
// before stays as it is.
void RegisterTopLevelClass(const wchar_t* className, WNDPROC procedure);

// The object behind window, for its window procedure to call first with the
// message; nullptr for the messages before WM_NCCREATE and after
// DetachAndDestroy.
template <class T>
T* WindowObject(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Destroys window after detaching its object, which is going away: the
// window's last messages no longer reach it.
void DetachAndDestroy(HWND window);

}  // namespace ordomega::win32
