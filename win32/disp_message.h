#pragma once
// The small modeless progress window: one label that the computing code
// rewrites while it works, each text behind an optional prefix. A window
// lives on the thread that created it (the GUI thread).

#include <windows.h>

#include <string>

namespace ordomega::win32 {

class DispMessage {
public:
    // Builds the window, not yet shown; the label reads "label1".
    DispMessage();
    ~DispMessage();
    DispMessage(const DispMessage&) = delete;
    DispMessage& operator=(const DispMessage&) = delete;

    // Shows the window without waiting; the first showing empties the prefix.
    void Show();
    // The prefix becomes str followed by ": ".
    void SetMsg(const std::wstring& str);
    // Shows the prefix followed by s, repaints at once and then processes
    // the thread's pending messages.
    void ShowMessage(const std::wstring& s);
    // Shows the prefix followed by s and repaints at once, without processing
    // messages: for texts delivered by the running message loop itself.
    void Display(const std::wstring& s);

    std::wstring Text() const;
    HWND Handle() const { return window_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void DispMessage_Load();
    void FitLabel();

    HWND window_ = nullptr;
    HWND label1_ = nullptr;
    std::wstring msg_;
    bool loaded_ = false;
};

}  // namespace ordomega::win32
