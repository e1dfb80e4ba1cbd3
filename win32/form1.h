#pragma once
// The main window: GO starts one analysis (two file dialogs, then the run on
// a worker thread), Close ends the program.

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "io/data_file.h"
#include "run/run_analysis.h"
#include "win32/dialogs.h"
#include "win32/win32_user_interface.h"

namespace ordomega::win32 {

// The run the main window performs once both files are chosen.
using RunFunction = std::function<RunOutcome(DataFile& dataFile, const std::string& reportPath, UserInterface& ui)>;

class Form1 {
public:
    // Builds and shows the window (on the GUI thread). The dialogs must
    // outlive it; without a run, the analysis.
    Form1(Dialogs& dialogs, RunFunction run = nullptr);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    HWND Handle() const { return window_; }
    bool RunInProgress() const { return worker_.joinable(); }

private:
    enum class Ending { Completed, Cancelled, Failed };
    struct RunResult {
        Ending ending = Ending::Failed;
        std::string message;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void buttonGO_Click();
    void buttonClose_Click();
    void OnCloseRequest();
    void StartRun(DataFile dataFile, const std::string& reportPath);
    void OnRunEnded(const RunResult& result);
    void FinishRun(const RunResult& result);
    void CloseWindow();

    Dialogs& dialogs_;
    RunFunction run_;
    std::unique_ptr<Win32UserInterface> ui_;
    HWND window_ = nullptr;
    HWND buttonGO_ = nullptr;
    HWND buttonClose_ = nullptr;
    std::thread worker_;
    bool closeAfterRun_ = false;              // the user asked to stop and close
    bool askingToStop_ = false;               // the stop question is on the screen
    std::optional<RunResult> pendingResult_;  // a run that ended meanwhile
    bool closing_ = false;
    bool destroying_ = false;
    std::atomic<bool> workerDone_{false};
};

}  // namespace ordomega::win32
