#include "support/fake_user_interface.h"

namespace ordomega::testing {

class FakeProgressWindow : public ProgressWindow {
public:
    FakeProgressWindow(FakeUserInterface& ui, std::size_t index) : ui_(ui), index_(index) {}
    ~FakeProgressWindow() override { ui_.Closed(index_); }
    void SetMsg(const std::string& str) override { prefix_ = str + ": "; }
    void ShowMessage(const std::string& s) override { ui_.Shown(index_, prefix_ + s, std::nullopt); }
    void ShowProgress(const std::string& s, const ProgressNumbers& numbers) override {
        ui_.Shown(index_, prefix_ + s, numbers);
    }

private:
    FakeUserInterface& ui_;
    std::size_t index_;
    std::string prefix_;
};

std::unique_ptr<ProgressWindow> FakeUserInterface::OpenProgress() {
    std::lock_guard lock(mutex_);
    windows_.push_back(ProgressRecord{std::this_thread::get_id(), {}, {}, false});
    return std::make_unique<FakeProgressWindow>(*this, windows_.size() - 1);
}

void FakeUserInterface::Shown(std::size_t window, const std::string& text,
                              const std::optional<ProgressNumbers>& numbers) {
    std::lock_guard lock(mutex_);
    windows_[window].shown.push_back(text);
    windows_[window].numbers.push_back(numbers);
    ++messages_;
    if (stopAfter_ >= 0 && messages_ >= stopAfter_) stop_ = true;
}

void FakeUserInterface::Closed(std::size_t window) {
    std::lock_guard lock(mutex_);
    windows_[window].closed = true;
}

void FakeUserInterface::Box(const std::string& text, bool warning) {
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = hook_;
    }
    if (hook) hook(text);
    std::lock_guard lock(mutex_);
    boxes_.push_back(MessageBoxRecord{text, warning});
}

void FakeUserInterface::ShowMessageBox(const std::string& text) { Box(text, false); }
void FakeUserInterface::ShowWarningBox(const std::string& text) { Box(text, true); }

bool FakeUserInterface::StopRequested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

void FakeUserInterface::ProcessEvents() {
    std::lock_guard lock(mutex_);
    ++processEvents_;
}

void FakeUserInterface::RequestStop() {
    std::lock_guard lock(mutex_);
    stop_ = true;
}

void FakeUserInterface::RequestStopAfterMessages(long count) {
    std::lock_guard lock(mutex_);
    stopAfter_ = count;
    if (messages_ >= count) stop_ = true;
}

void FakeUserInterface::OnMessageBox(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

std::vector<ProgressRecord> FakeUserInterface::Windows() const {
    std::lock_guard lock(mutex_);
    return windows_;
}

std::vector<MessageBoxRecord> FakeUserInterface::MessageBoxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
}

std::vector<std::string> FakeUserInterface::MessageBoxTexts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& b : boxes_) texts.push_back(b.text);
    return texts;
}

long FakeUserInterface::ProcessEventsCalls() const {
    std::lock_guard lock(mutex_);
    return processEvents_;
}

}  // namespace ordomega::testing
