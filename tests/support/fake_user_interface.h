#pragma once
// A user interface for tests: records every progress window's texts (per
// window, in order of opening) and every message box. Safe to use from
// several threads at once.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/user_interface.h"

namespace ordomega::testing {

struct ProgressRecord {
    std::thread::id thread;          // the thread that opened the window
    std::vector<std::string> shown;  // each text shown: prefix ": " message
    // For each text, the numbers it was shown with (ShowProgress), if any.
    std::vector<std::optional<ProgressNumbers>> numbers;
    bool closed = false;
};

struct MessageBoxRecord {
    std::string text;
    bool warning = false;  // shown through ShowWarningBox
};

class FakeUserInterface : public UserInterface {
public:
    std::unique_ptr<ProgressWindow> OpenProgress() override;
    void ShowMessageBox(const std::string& text) override;
    void ShowWarningBox(const std::string& text) override;
    bool StopRequested() const override;
    void ProcessEvents() override;

    // Makes StopRequested true from now on.
    void RequestStop();
    // Makes StopRequested true once ShowMessage has been called `count` times
    // in all windows together.
    void RequestStopAfterMessages(long count);
    // Called (outside the lock) when a message box is shown, before it is
    // recorded as dismissed; lets a test look at the files at that moment.
    void OnMessageBox(std::function<void(const std::string&)> hook);

    std::vector<ProgressRecord> Windows() const;
    std::vector<MessageBoxRecord> MessageBoxes() const;
    std::vector<std::string> MessageBoxTexts() const;
    long ProcessEventsCalls() const;

private:
    friend class FakeProgressWindow;
    void Shown(std::size_t window, const std::string& text, const std::optional<ProgressNumbers>& numbers);
    void Closed(std::size_t window);
    void Box(const std::string& text, bool warning);

    mutable std::mutex mutex_;
    std::vector<ProgressRecord> windows_;
    std::vector<MessageBoxRecord> boxes_;
    std::function<void(const std::string&)> hook_;
    bool stop_ = false;
    long stopAfter_ = -1;
    long messages_ = 0;
    long processEvents_ = 0;
};

}  // namespace ordomega::testing
