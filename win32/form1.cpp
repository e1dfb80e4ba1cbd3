#include "win32/form1.h"

#include <stdexcept>

#include "win32/layout_scale.h"
#include "win32/program_windows.h"

namespace ordomega::win32 {

namespace {

constexpr wchar_t kClassName[] = L"OrdomegaForm1";
constexpr int kButtonGO = 101;
constexpr int kButtonClose = 102;

HWND CreateButton(HWND parent, const wchar_t* text, int id, const LayoutScale& scale, int x, int y, int w, int h) {
    HWND button = CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, scale.X(x),
                                  scale.Y(y), scale.X(w), scale.Y(h), parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                  nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(SystemFont()), FALSE);
    return button;
}

}  // namespace

Form1::Form1(Dialogs& dialogs, RunFunction run) : dialogs_(dialogs) {
    ui_ = std::make_unique<Win32UserInterface>(dialogs_);
    SessionWindow& window = *this;
    session_ = std::make_unique<RunSession>(dialogs_, *ui_, window, std::move(run));

    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterTopLevelClass(kClassName, WindowProc);

    const LayoutScale scale = LayoutScale::ForFont(SystemFont());
    window_ = CreateWindowExW(0, kClassName, L"Form1", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                              CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance, this);
    if (window_ == nullptr) throw std::runtime_error("The program cannot create its main window.");
    SetClientSize(window_, scale.X(284), scale.Y(262));
    // Created in tab order: GO first.
    buttonGO_ = CreateButton(window_, L"GO", kButtonGO, scale, 39, 108, 75, 23);
    buttonClose_ = CreateButton(window_, L"Close", kButtonClose, scale, 164, 110, 75, 23);
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    SetFocus(buttonGO_);
}

Form1::~Form1() {
    session_->StopAndWait();
    if (window_ != nullptr) DetachAndDestroy(window_);
}

LRESULT CALLBACK Form1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<Form1>(window, message, lParam);
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCCREATE) self->window_ = window;
    // No exception may cross the window procedure.
    try {
        return self->OnMessage(message, wParam, lParam);
    } catch (const std::exception& e) {
        self->dialogs_.ShowMessageBox(e.what());
    } catch (...) {
    }
    return 0;
}

LRESULT Form1::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                if (LOWORD(wParam) == kButtonGO) session_->Go();
                if (LOWORD(wParam) == kButtonClose) OnCloseRequest();
                return 0;
            }
            break;
        case WM_CLOSE:
            OnCloseRequest();
            return 0;
        case WM_DESTROY:
            window_ = nullptr;
            // The program's message loop ends: the modal display is over.
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void Form1::EnableGo(bool enabled) { EnableWindow(buttonGO_, enabled ? TRUE : FALSE); }

void Form1::CloseWindow() { OnCloseRequest(); }

void Form1::OnCloseRequest() {
    if (window_ == nullptr) return;
    if (session_->MayClose()) {
        DestroyWindow(window_);
        return;
    }
    session_->AskToStop();
}

}  // namespace ordomega::win32
