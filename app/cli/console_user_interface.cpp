#include "app/cli/console_user_interface.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace ordomega::cli {

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void OnInterrupt(int) {
    stopRequested = true;
    // A second Ctrl-C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
}

class SilentProgressWindow : public ProgressWindow {
public:
    void SetMsg(const std::string&) override {}
    void ShowMessage(const std::string&) override {}
};

}  // namespace

ConsoleUserInterface::ConsoleUserInterface() { std::signal(SIGINT, OnInterrupt); }

std::unique_ptr<ProgressWindow> ConsoleUserInterface::OpenProgress() {
    return std::make_unique<SilentProgressWindow>();
}

void ConsoleUserInterface::ShowMessageBox(const std::string& text) {
    std::fflush(stderr);
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

void ConsoleUserInterface::ShowWarningBox(const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

bool ConsoleUserInterface::StopRequested() const { return stopRequested; }

}  // namespace ordomega::cli
