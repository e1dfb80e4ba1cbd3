#include "win32/win32_user_interface.h"

#include "base/windows_text.h"
#include "win32/disp_message.h"

namespace ordomega::win32 {

namespace {

// The core's handle on one DispMessage window, which lives on the GUI thread.
// Texts from another thread are queued to the window in order; the GUI
// thread's message loop repaints it. Destroying the handle closes the window
// after the texts queued before.
class MarshalledProgressWindow : public ProgressWindow {
public:
    MarshalledProgressWindow(Win32UserInterface& ui, DispMessage* window) : ui_(ui), window_(window) {}

    // Every task of this handle runs before the one that deletes the window
    // (tasks run in order), so the tasks may use the window directly.
    ~MarshalledProgressWindow() override {
        DispMessage* window = window_;
        auto release = [window] { delete window; };
        if (ui_.OnGuiThread())
            release();
        else
            ui_.PostToGuiThread(release);
    }

    void SetMsg(const std::string& str) override {
        DispMessage* window = window_;
        if (ui_.OnGuiThread()) {
            window->SetMsg(WideFromUtf8(str));
            return;
        }
        ui_.PostToGuiThread([window, str] { window->SetMsg(WideFromUtf8(str)); });
    }

    void ShowMessage(const std::string& s) override {
        DispMessage* window = window_;
        if (ui_.OnGuiThread()) {
            window->ShowMessage(WideFromUtf8(s));
            return;
        }
        // The calling thread has no windows of its own, so it has no messages
        // to process; the GUI thread's loop shows the text.
        ui_.PostToGuiThread([window, s] { window->Display(WideFromUtf8(s)); });
    }

private:
    Win32UserInterface& ui_;
    DispMessage* window_;
};

}  // namespace

Win32UserInterface::Win32UserInterface(Dialogs& dialogs) : dialogs_(dialogs) {}

std::unique_ptr<ProgressWindow> Win32UserInterface::OpenProgress() {
    DispMessage* window = nullptr;
    // The window is shown before the caller goes on, so its load event has
    // emptied the prefix before the caller's SetMsg arrives.
    RunOnGuiThread([&window] {
        window = new DispMessage();
        window->Show();
    });
    return std::make_unique<MarshalledProgressWindow>(*this, window);
}

void Win32UserInterface::ProcessEvents() {
    if (!OnGuiThread()) return;
    MSG pending;
    while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) {
        if (pending.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(pending.wParam));
            break;
        }
        TranslateMessage(&pending);
        DispatchMessageW(&pending);
    }
}

void Win32UserInterface::ShowMessageBox(const std::string& text) {
    RunOnGuiThread([this, &text] { dialogs_.ShowMessageBox(text); });
}

}  // namespace ordomega::win32
