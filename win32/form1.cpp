#include "win32/form1.h"

#include <stdexcept>

#include "base/failure_message.h"
#include "base/run_error.h"
#include "win32/layout_scale.h"

namespace ordomega::win32 {

namespace {

constexpr wchar_t kClassName[] = L"OrdomegaForm1";
constexpr int kButtonGO = 101;
constexpr int kButtonClose = 102;

// The failures whose own text is not written for the user (the Qt front
// end's wording).
const FailureWording kFailureWording{
    .outOfMemory = "The analysis ran out of memory; no report was completed.",
    .beforeOther = "The analysis failed: ",
    .afterOther = "; no report was completed.",
    .unknown = "The analysis failed; no report was completed.",
};

HWND CreateButton(HWND parent, const wchar_t* text, int id, const LayoutScale& scale, int x, int y, int w, int h) {
    HWND button = CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, scale.X(x),
                                  scale.Y(y), scale.X(w), scale.Y(h), parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                  nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(SystemFont()), FALSE);
    return button;
}

}  // namespace

Form1::Form1(Dialogs& dialogs, RunFunction run) : dialogs_(dialogs), run_(std::move(run)) {
    if (!run_) {
        run_ = [](DataFile& dataFile, const std::string& reportPath, UserInterface& ui) {
            return RunAnalysis(dataFile, reportPath, ui).outcome;
        };
    }
    ui_ = std::make_unique<Win32UserInterface>(dialogs_);

    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hIcon = LoadIconW(instance, L"IDI_ORDOMEGA");
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);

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
    // Normally the window cannot close during a run. Should it be destroyed
    // anyway, stop the run and keep serving its calls until it has ended.
    if (worker_.joinable()) {
        destroying_ = true;
        ui_->RequestStop();
        while (!workerDone_.load()) {
            ui_->ProcessEvents();
            Sleep(20);
        }
        worker_.join();
    }
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

LRESULT CALLBACK Form1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* created = static_cast<Form1*>(create->lpCreateParams);
        created->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<Form1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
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
                if (LOWORD(wParam) == kButtonGO) buttonGO_Click();
                if (LOWORD(wParam) == kButtonClose) buttonClose_Click();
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

void Form1::buttonGO_Click() {
    if (RunInProgress()) return;
    const std::optional<std::string> dataPath = dialogs_.ChooseDataFile();
    if (!dataPath) return;

    // The data file is opened before the report is named.
    DataFile dataFile;
    try {
        dataFile = OpenDataFile(*dataPath);
    } catch (...) {
        dialogs_.ShowMessageBox(UserMessageFor(std::current_exception(), kFailureWording));
        return;
    }

    const std::optional<std::string> reportPath = dialogs_.ChooseReportFile();
    if (!reportPath) return;  // dataFile closes as it goes out of scope

    EnableWindow(buttonGO_, FALSE);
    StartRun(std::move(dataFile), *reportPath);
}

void Form1::StartRun(DataFile dataFile, const std::string& reportPath) {
    workerDone_.store(false);
    // The whole run works on its own thread, so the windows stay responsive;
    // its texts and message boxes reach the GUI thread through ui_.
    worker_ = std::thread([this, data = std::move(dataFile), reportPath]() mutable {
        RunResult result;
        try {
            run_(data, reportPath, *ui_);
            result.ending = Ending::Completed;
        } catch (const RunCancelled& e) {
            result = {Ending::Cancelled, e.what()};
        } catch (...) {
            result = {Ending::Failed, UserMessageFor(std::current_exception(), kFailureWording)};
        }
        data.Close();
        workerDone_.store(true);
        ui_->PostToGuiThread([this, result] { OnRunEnded(result); });
    });
}

void Form1::OnRunEnded(const RunResult& result) {
    if (destroying_) return;  // the destructor joins
    if (worker_.joinable()) worker_.join();
    if (askingToStop_) {
        // Shown once the user has answered the stop question.
        pendingResult_ = result;
        return;
    }
    FinishRun(result);
}

void Form1::FinishRun(const RunResult& result) {
    switch (result.ending) {
        case Ending::Completed:
            // The run has shown "... was saved." (or the invalid-data
            // messages); one analysis per program start.
            CloseWindow();
            break;
        case Ending::Cancelled:
            dialogs_.ShowMessageBox(result.message);
            CloseWindow();
            break;
        case Ending::Failed:
            // Nothing was saved and an existing report is untouched: say why,
            // and let the user start again with other files.
            dialogs_.ShowMessageBox(result.message);
            if (closeAfterRun_) {
                CloseWindow();
            } else {
                EnableWindow(buttonGO_, TRUE);
            }
            break;
    }
}

void Form1::buttonClose_Click() { OnCloseRequest(); }

void Form1::CloseWindow() {
    closing_ = true;
    OnCloseRequest();
}

void Form1::OnCloseRequest() {
    if (window_ == nullptr) return;
    if (!RunInProgress() || closing_) {
        DestroyWindow(window_);
        return;
    }
    if (closeAfterRun_ || askingToStop_) return;  // already stopping, or asking

    askingToStop_ = true;
    const bool stop = dialogs_.ConfirmStopAnalysis();
    askingToStop_ = false;
    if (pendingResult_) {
        // The run ended while the question was open; its ending decides,
        // once this close request is over.
        const RunResult result = *pendingResult_;
        pendingResult_.reset();
        if (stop) closeAfterRun_ = true;
        ui_->PostToGuiThread([this, result] { FinishRun(result); });
        return;
    }
    if (stop) {
        closeAfterRun_ = true;
        ui_->RequestStop();
    }
}

}  // namespace ordomega::win32
