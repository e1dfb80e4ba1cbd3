#pragma once
// The main window: GO starts one analysis (two file dialogs, then the run on
// a worker thread), Close ends the program. What a run does apart from the
// window is the shared RunSession.

#include <windows.h>

#include <memory>

#include "desktop/dialogs.h"
#include "desktop/run_session.h"
#include "win32/win32_user_interface.h"

namespace ordomega::win32 {

class Form1 : private SessionWindow {
public:
    // Builds and shows the window (on the GUI thread). The dialogs must
    // outlive it; without a run, the analysis.
    Form1(Dialogs& dialogs, RunFunction run = nullptr);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    HWND Handle() const { return window_; }
    bool RunInProgress() const { return session_->RunInProgress(); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCloseRequest();
    void EnableGo(bool enabled) override;
    void CloseWindow() override;

    Dialogs& dialogs_;
    std::unique_ptr<Win32UserInterface> ui_;
    std::unique_ptr<RunSession> session_;
    HWND window_ = nullptr;
    HWND buttonGO_ = nullptr;
    HWND buttonClose_ = nullptr;
};

}  // namespace ordomega::win32
