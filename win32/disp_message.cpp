#include "win32/disp_message.h"

#include <stdexcept>

#include "win32/japanese_font.h"
#include "win32/layout_scale.h"
#include "win32/pending_messages.h"
#include "win32/program_windows.h"

namespace ordomega::win32 {

namespace {

constexpr wchar_t kClassName[] = L"OrdomegaDispMessage";

}  // namespace

DispMessage::DispMessage() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterTopLevelClass(kClassName, WindowProc);
    const LayoutScale scale = LayoutScale::ForFont(SystemFont());
    window_ = CreateWindowExW(0, kClassName, L"DispMessage", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                              CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance, this);
    if (window_ == nullptr) throw std::runtime_error("The program cannot create a progress window.");
    SetClientSize(window_, scale.X(438), scale.Y(135));
    label1_ = CreateWindowExW(0, L"STATIC", L"label1", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, scale.X(38),
                              scale.Y(51), 10, 10, window_, nullptr, instance, nullptr);
    SendMessageW(label1_, WM_SETFONT, reinterpret_cast<WPARAM>(ProgressLabelFont()), FALSE);
    FitLabel();
}

DispMessage::~DispMessage() {
    if (window_ != nullptr) DetachAndDestroy(window_);
}

LRESULT CALLBACK DispMessage::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject<DispMessage>(window, message, lParam);
    // The window belongs to the code that opened it and disappears when that
    // work is done; the window's own close control is ignored.
    if (message == WM_CLOSE) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

void DispMessage::Show() {
    if (!loaded_) {
        loaded_ = true;
        DispMessage_Load();
    }
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
}

void DispMessage::DispMessage_Load() { msg_.clear(); }

void DispMessage::SetMsg(const std::wstring& str) { msg_ = str + L": "; }

void DispMessage::Display(const std::wstring& s) {
    SetWindowTextW(label1_, (msg_ + s).c_str());
    FitLabel();
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void DispMessage::ShowMessage(const std::wstring& s) {
    Display(s);
    ProcessPendingMessages();
}

std::wstring DispMessage::Text() const {
    const int length = GetWindowTextLengthW(label1_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(label1_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The label grows with its text (all its lines) and shrinks again.
void DispMessage::FitLabel() {
    const std::wstring text = Text();
    HDC dc = GetDC(label1_);
    HGDIOBJ old = SelectObject(dc, ProgressLabelFont());
    RECT bounds{0, 0, 0, 0};
    DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &bounds, DT_CALCRECT | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(label1_, dc);
    SetWindowPos(label1_, nullptr, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ordomega::win32
